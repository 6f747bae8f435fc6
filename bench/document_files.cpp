/*
 * Fills a file with a repeating pattern of letters, built once as a block in memory and written
 * until the requested size is reached.
 */
#include "document_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

void WriteDocument(const std::string& path, long size, bool oneLine) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), path);
  // A block of whole lines, written again and again.
  constexpr long kLine = 81;
  std::vector<char> block(static_cast<std::size_t>(kLine * 12945));  // about 1 MiB
  for (std::size_t i = 0; i < block.size(); ++i) {
    // Columns 79 and 80 take CR and LF, and each row starts one letter later: row 0 with A, row 1
    // with B.
    const long column = static_cast<long>(i) % kLine;
    block[i] = oneLine        ? static_cast<char>('a' + i % 26)
               : column == 79 ? '\r'
               : column == 80 ? '\n'
                              : static_cast<char>('A' + (i / kLine + static_cast<std::size_t>(column)) % 26);
  }
  for (long written = 0; written < size;) {
    const long chunk = std::min<long>(size - written, static_cast<long>(block.size()));
    const ssize_t got = write(fd, block.data(), static_cast<std::size_t>(chunk));
    if (got < 0) {
      // close may overwrite errno, so the cause of the failed write is kept first.
      const int error = errno;
      close(fd);
      throw std::system_error(error, std::generic_category(), path);
    }
    written += got;
  }
  // Some write errors surface only at close.
  if (close(fd) != 0) throw std::system_error(errno, std::generic_category(), path);
}
