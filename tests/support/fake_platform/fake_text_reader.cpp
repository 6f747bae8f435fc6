// Documents read from the fake's map, a block at a time; the line rules are
// the real ones.
#include "fake_platform/fake_platform.h"
#include "platform/dos_codes.h"
#include "platform/program_stop.h"
#include "platform/text_reader.h"

void TextReader::Open(const char* name) {
  Fake.documentsOpened.emplace_back(name);
  next_ = size_ = 0;
  const auto found = Fake.documents.find(std::string_view(name));
  if (found == Fake.documents.end()) {
    PendingIoError = kFileNotFound;
    return;
  }
  Fake.openDocuments[this] = OpenDocument{found->second};
}

bool TextReader::Fill() {
  OpenDocument& document = Fake.openDocuments.at(this);
  next_ = 0;
  size_ = document.bytes.copy(block_, kBlockSize, document.next);
  document.next += size_;
  return size_ > 0;
}

void TextReader::Close() { Fake.openDocuments.erase(this); }
