// Reading a file the program was pointed at (a lesson, a ride file, a record, the settings) when
// anything may stand under its name: a FIFO would block the open for good, a device would never
// end, a folder reads as nothing. The file is opened without blocking, checked to be a regular
// file before a byte is read, and read to a cap counted over what was read, not over what the
// directory entry claims (a device says 0 bytes and never ends).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// What stands under a name, as a message names it: "a regular file", "a folder", "a FIFO",
// "a device", "a socket", "missing". Never opens it (a FIFO's open would block).
std::string KindOfFile(const std::string& path);

// True when `path` names a regular file (after symbolic links), without opening it.
bool IsRegularFile(const std::string& path);

// What stands under `path` when it is there and no regular file ("a FIFO", "a folder", ...);
// empty when it is a regular file or missing. For a writer that must neither open nor replace
// anything else. Never opens it.
std::string OtherThanARegularFile(const std::string& path);

// The whole of the regular file at `path`, at most `mostBytes` bytes. Empty, with `error` set
// ("is a FIFO, not a regular file", "cannot be opened (No such file or directory)", "more than
// N bytes"), when it is no regular file, cannot be read or holds more.
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t mostBytes,
                                           std::string& error);
