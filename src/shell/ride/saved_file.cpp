#include "shell/ride/saved_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/regular_file.h"

namespace {

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

bool SaveWhole(const QString& path, const QByteArray& bytes, QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const std::string local = QFile::encodeName(path).toStdString();
  if (const std::string kind = OtherThanARegularFile(local); !kind.empty())
    return fail(QStringLiteral("it is %1, not a regular file, and is left as it is")
                    .arg(QString::fromStdString(kind)));
  QSaveFile file(path);
  // No writing in place when the folder refuses a new file: that would cut the old one first.
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly))
    return fail(QStringLiteral("no new file can be made beside it (%1)").arg(file.errorString()));
  // Every step is checked by its own result before the commit: Qt's commit puts a file in place
  // even after a short write (a full disk), and would put the half file in place. The temporary
  // file goes with the QSaveFile when it is given up.
  const auto giveUp = [&](const QString& why) {
    file.cancelWriting();
    return fail(why);
  };
  // Written straight to the descriptor, not through Qt's buffer: a short write then says why
  // (the next write's errno, ENOSPC on a full disk), where Qt's says "Unknown error".
  const int fd = file.handle();
  if (fd < 0) return giveUp(QStringLiteral("the new file has no descriptor"));
  for (qsizetype done = 0; done < bytes.size();) {
    const ssize_t n =
        ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      return giveUp(QStringLiteral("not every byte could be written (%1 of %2: %3)")
                        .arg(done)
                        .arg(bytes.size())
                        .arg(n < 0 ? SystemError() : QStringLiteral("nothing more was taken")));
    done += n;
  }
  if (::fsync(fd) != 0)
    return giveUp(QStringLiteral("the bytes could not be put on the disk (%1)").arg(SystemError()));
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    return giveUp(QStringLiteral("the new file cannot be looked at (%1)").arg(SystemError()));
  if (st.st_size != bytes.size())
    return giveUp(
        QStringLiteral("the new file holds %1 bytes of %2").arg(st.st_size).arg(bytes.size()));
  if (!file.commit())
    return fail(QStringLiteral("the new file could not take the old one's place (%1)")
                    .arg(file.errorString()));
  return true;
}

QString DamagedName(const QString& path, const QDateTime& when) {
  return path + QStringLiteral(".damaged-") + when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}

QString KeepAside(const QString& path, QString* error) {
  const QString base = DamagedName(path, QDateTime::currentDateTime());
  QString name = base;
  // Two damaged files in one second (a record found damaged again at once) keep both.
  for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
    name = base + QStringLiteral("-%1").arg(n);
  if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(name).constData()) != 0) {
    if (error) *error = SystemError();
    return {};
  }
  return name;
}
