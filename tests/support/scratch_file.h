// An anonymous temporary file to hand to a writer that closes it when done (the ride recorder),
// and read back whole afterwards through a handle of its own.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

class TScratchFile {
 public:
  TScratchFile() : file_(std::tmpfile()), fd_(file_ ? dup(fileno(file_)) : -1) {}
  ~TScratchFile() {
    if (fd_ >= 0) close(fd_);
  }
  TScratchFile(const TScratchFile&) = delete;
  TScratchFile& operator=(const TScratchFile&) = delete;

  // nullptr when no temporary file could be made. The writer owns it from here on.
  std::FILE* File() const { return file_; }
  // Everything written so far.
  std::string Text() const {
    std::string text;
    std::FILE* reread = fdopen(dup(fd_), "r");
    if (!reread) return text;
    std::rewind(reread);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, reread)) > 0;) text.append(buffer, n);
    std::fclose(reread);
    return text;
  }

 private:
  std::FILE* file_;
  int fd_;
};
