/*
 * Turns a false result from the program's WriteAll into an exception carrying errno.
 */
#include "write_all.h"

#include <cerrno>
#include <system_error>

#include "platform/posix/write_all.h"

void WriteAll(int fd, std::string_view bytes, const char* what) {
  if (!WriteAll(fd, bytes.data(), bytes.size()))
    throw std::system_error(errno, std::generic_category(), what);
}
