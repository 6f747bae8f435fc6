// Documents read from the fake's map by the DOS text rules: 13 ends a line
// and takes one 10 after it along, 26 ends the document.
#include <algorithm>

#include "fake_platform.h"
#include "platform/program_stop.h"
#include "platform/text_reader.h"

namespace {

constexpr int kFileNotFound = 2;
constexpr char kEndOfFile = 26;

OpenDocument& Opened(const TextReader* reader) { return Fake.openDocuments.at(reader); }

}  // namespace

void TextReader::Open(const char* name) {
  Fake.documentsOpened.emplace_back(name);
  const auto found = Fake.documents.find(std::string_view(name));
  if (found == Fake.documents.end()) {
    PendingIoError = kFileNotFound;
    return;
  }
  Fake.openDocuments[this] = OpenDocument{found->second};
}

bool TextReader::AtEnd() {
  const OpenDocument& document = Opened(this);
  return document.next == document.bytes.size() || document.bytes[document.next] == kEndOfFile;
}

void TextReader::ReadLine(std::size_t limit, ShortString& line) {
  OpenDocument& document = Opened(this);
  const std::string_view rest = document.bytes.substr(document.next);
  const std::size_t length = std::min(rest.find_first_of(std::string_view("\r\x1A", 2)), rest.size());
  line.Assign(rest.substr(0, std::min(length, limit)));
  document.next += length;
  if (!rest.substr(length).starts_with('\r')) return;
  document.next += rest.substr(length).starts_with("\r\n") ? 2 : 1;
}

void TextReader::Close() { Fake.openDocuments.erase(this); }
