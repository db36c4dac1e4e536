// Text is made well-formed UTF-8 first: a value may be any bytes, and
// TagLib's reading of broken UTF-8 is not one a reader could predict.
#include "tools/leech/id3_tag.h"

#include "base/utf8_text.h"

#include <taglib/id3v2tag.h>
#include <taglib/textidentificationframe.h>
#include <taglib/uniquefileidentifierframe.h>

namespace leech {
namespace {

TagLib::String utf8(const std::string& text) {
  return TagLib::String(tonvik::WellFormedUtf8(text), TagLib::String::UTF8);
}

void addText(TagLib::ID3v2::Tag& tag, const char* id, const std::string& value) {
  if (value.empty()) return;
  auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF8);
  frame->setText(utf8(value));
  tag.addFrame(frame);  // the tag owns its frames
}

void addUserText(TagLib::ID3v2::Tag& tag, const char* description, const std::string& value) {
  if (value.empty()) return;
  tag.addFrame(new TagLib::ID3v2::UserTextIdentificationFrame(
      description, TagLib::StringList(utf8(value)), TagLib::String::UTF8));
}

}  // namespace

std::string renderId3Tag(const TrackTags& tags) {
  if (tags.empty()) return {};
  TagLib::ID3v2::Tag tag;
  addText(tag, "TIT2", tags.title);
  addText(tag, "TPE1", tags.artist);
  addText(tag, "TALB", tags.album);
  addText(tag, "TPE2", tags.albumArtist);
  addText(tag, "TRCK", tags.trackNumber);
  addText(tag, "TPOS", tags.discNumber);
  addText(tag, "TDRC", tags.date);
  addText(tag, "TCON", tags.genre);
  addUserText(tag, "MusicBrainz Album Id", tags.musicBrainzAlbumId);
  addUserText(tag, "MusicBrainz Artist Id", tags.musicBrainzArtistId);
  addUserText(tag, "MusicBrainz Album Artist Id", tags.musicBrainzAlbumArtistId);
  addUserText(tag, "MusicBrainz Release Track Id", tags.musicBrainzReleaseTrackId);
  addUserText(tag, "MusicBrainz Disc Id", tags.musicBrainzDiscId);
  // Picard's recording ID: the owner is MusicBrainz, the identifier the
  // ID's own ASCII bytes.
  if (!tags.musicBrainzTrackId.empty())
    tag.addFrame(new TagLib::ID3v2::UniqueFileIdentifierFrame(
        "http://musicbrainz.org",
        TagLib::ByteVector(tags.musicBrainzTrackId.data(),
                           static_cast<unsigned>(tags.musicBrainzTrackId.size()))));
  const TagLib::ByteVector bytes = tag.render(TagLib::ID3v2::v4);
  return std::string(bytes.data(), bytes.size());
}

}  // namespace leech
