#include "tools/l3enc/mp3_tag.h"

#include "tools/l3enc/failure.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/textidentificationframe.h>

#include <array>
#include <cctype>

namespace tonvik::l3enc {

namespace {

using TagLib::ID3v2::AttachedPictureFrame;

TagLib::String utf8(const std::string& bytes) { return TagLib::String(toTagText(bytes), TagLib::String::UTF8); }

bool has(const TagLib::ID3v2::Tag& tag, const char* id) { return !tag.frameList(id).isEmpty(); }

void fillText(TagLib::ID3v2::Tag& tag, const char* id, const std::string& value) {
  if (value.empty() || has(tag, id)) return;
  auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF8);
  frame->setText(utf8(value));
  tag.addFrame(frame);
}

bool digits(const std::string& text, size_t at, size_t count) {
  if (at + count > text.size()) return false;
  for (size_t i = at; i < at + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

int number(const std::string& text, size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

// INFO dates are "1999" or "1999-05-03" as a rule: the whole date where
// ID3v2.4 can hold it, else its year, else nothing.
void fillDate(TagLib::ID3v2::Tag& tag, const std::string& date, std::vector<std::string>& notes) {
  if (date.empty() || has(tag, "TDRC")) return;
  if (isId3TimeStamp(date)) {
    fillText(tag, "TDRC", date);
  } else if (digits(date, 0, 4)) {
    fillText(tag, "TDRC", date.substr(0, 4));
  } else {
    notes.push_back("the date \"" + printable(date) + "\" has no year in front and is left out of the tag");
  }
}

void fillComment(TagLib::ID3v2::Tag& tag, const std::string& comment) {
  if (comment.empty() || has(tag, "COMM")) return;
  auto* frame = new TagLib::ID3v2::CommentsFrame(TagLib::String::UTF8);
  // The language is not known; ISO 639-2 keeps "XXX" for that.
  frame->setLanguage("XXX");
  frame->setText(utf8(comment));
  tag.addFrame(frame);
}

// The WAV's frames may be in Latin-1 or UTF-16 (ID3v2.3 knows no UTF-8);
// the MP3's text is UTF-8 throughout, which every reader of v2.4 reads.
void makeTextUtf8(TagLib::ID3v2::Tag& tag) {
  for (TagLib::ID3v2::Frame* frame : tag.frameList()) {
    if (auto* text = dynamic_cast<TagLib::ID3v2::TextIdentificationFrame*>(frame)) {
      text->setTextEncoding(TagLib::String::UTF8);
    } else if (auto* comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(frame)) {
      comment->setTextEncoding(TagLib::String::UTF8);
    }
  }
}

void setFrontCover(TagLib::ID3v2::Tag& tag, const CoverPicture& picture) {
  // The picture asked for on the command line wins over one the WAV
  // brought: a player shows one front cover.
  const TagLib::ID3v2::FrameList pictures = tag.frameList("APIC");  // a copy: frames go from the tag's own
  for (TagLib::ID3v2::Frame* frame : pictures) {
    if (static_cast<AttachedPictureFrame*>(frame)->type() == AttachedPictureFrame::FrontCover) tag.removeFrame(frame);
  }
  auto* frame = new AttachedPictureFrame;
  frame->setTextEncoding(TagLib::String::UTF8);
  frame->setType(AttachedPictureFrame::FrontCover);
  frame->setMimeType(picture.mimeType);
  frame->setPicture(TagLib::ByteVector(picture.bytes.data(), static_cast<unsigned int>(picture.bytes.size())));
  tag.addFrame(frame);
}

}  // namespace

bool isId3TimeStamp(const std::string& text) {
  // The lengths of the six forms, and what each part after the year may be.
  static constexpr std::array<size_t, 6> kLengths = {4, 7, 10, 13, 16, 19};
  static constexpr std::array<char, 6> kSeparators = {0, '-', '-', 'T', ':', ':'};
  static constexpr std::array<int, 6> kLowest = {0, 1, 1, 0, 0, 0}, kHighest = {0, 12, 31, 23, 59, 59};
  if (!digits(text, 0, 4)) return false;
  for (size_t part = 1; part < kLengths.size(); ++part) {
    if (text.size() == kLengths[part - 1]) return true;
    const size_t at = kLengths[part - 1];
    if (text[at] != kSeparators[part] || !digits(text, at + 1, 2)) return false;
    const int value = number(text, at + 1);
    if (value < kLowest[part] || value > kHighest[part]) return false;
  }
  return text.size() == kLengths.back();
}

Mp3Tag makeMp3Tag(TagLib::ID3v2::Tag* fromWav, const InfoTags& info, const CoverPicture* picture) {
  Mp3Tag result;
  TagLib::ID3v2::Tag empty;
  TagLib::ID3v2::Tag* tag = fromWav ? fromWav : &empty;
  makeTextUtf8(*tag);
  fillText(*tag, "TIT2", info.title);
  fillText(*tag, "TPE1", info.artist);
  fillText(*tag, "TALB", info.album);
  fillText(*tag, "TRCK", info.track);
  fillDate(*tag, info.date, result.notes);
  fillText(*tag, "TCON", info.genre);
  fillComment(*tag, info.comment);
  if (picture) setFrontCover(*tag, *picture);
  if (tag->frameList().isEmpty()) return result;

  const TagLib::ByteVector bytes = tag->render(TagLib::ID3v2::v4);
  result.bytes.assign(bytes.begin(), bytes.end());
  return result;
}

}  // namespace tonvik::l3enc
