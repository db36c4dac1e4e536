/*
 * Looks a disc up at GnuDB in two blocking requests: a query by disc ID and track offsets, then a
 * read of the first match. Each reply is checked twice, for its HTTP status and then for the CDDB
 * status inside the body. URLs are put together without escaping, so words from outside are
 * checked before they go in. A result with neither disc nor error means that there is no entry or
 * that the disc's facts were unfit to ask with.
 */
#include "metadata/gnudb_lookup.h"

#include <algorithm>

#include "metadata/gnudb_answer.h"
#include "metadata/http_client.h"

namespace tonvik {
namespace {

// Protocol level 6: the answers in UTF-8.
constexpr const char* kProtocol = "&proto=6";

std::string cgi(const std::string& server) {
  // With or without closing slashes, the setting gives the same address.
  std::string trimmed = server;
  while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
  return trimmed + "/~cddb/cddb.cgi?cmd=";
}

// What may go into the request unescaped: a reply's category and ID, the
// greeting's parts.
bool plainWord(const std::string& word) {
  // "+" separates the command's words and "&" the URL's parameters, so either one inside a word
  // would change the request.
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
  });
}

std::string plainOr(const std::string& word, const std::string& fallback) {
  return plainWord(word) ? word : fallback;
}

}  // namespace

std::string GnuDbHello(const std::string& contact) {
  std::string address = contact.empty() ? TonvikProjectContact() : contact;
  const std::size_t at = address.find('@');
  std::string user = at == std::string::npos ? std::string() : address.substr(0, at);
  std::string host = at == std::string::npos ? std::string() : address.substr(at + 1);
  // One unfit half replaces both, so user and host come from the same address. A second "@" stays
  // in the host part and makes it unfit.
  if (!plainWord(user) || !plainWord(host)) {
    address = TonvikProjectContact();
    const std::size_t projectAt = address.find('@');
    user = address.substr(0, projectAt);
    host = projectAt == std::string::npos ? "localhost" : address.substr(projectAt + 1);
  }
  return plainOr(user, "tonvik") + "+" + plainOr(host, "localhost") + "+Tonvik+" + TonvikVersion();
}

std::string GnuDbQueryUrl(const std::string& server, const std::string& hello, const DiscFacts& disc) {
  // In a URL's query "+" stands for a space. The server gets the ID, the track count, that many
  // offsets and the length in seconds.
  std::string url = cgi(server) + "cddb+query+" + disc.freedbDiscId + "+" + std::to_string(disc.toc.trackCount());
  for (long offset : disc.toc.offsets) url += "+" + std::to_string(offset);
  // The lead-out counts the two seconds before track 1, as freedb's ID does.
  url += "+" + std::to_string(disc.toc.leadOut / 75);
  return url + "&hello=" + hello + kProtocol;
}

// `category` and `discId` go in as they are; the caller must have checked them with plainWord.
std::string GnuDbReadUrl(const std::string& server, const std::string& hello, const std::string& category,
                         const std::string& discId) {
  return cgi(server) + "cddb+read+" + category + "+" + discId + "&hello=" + hello + kProtocol;
}

GnuDbLookup LookUpGnuDb(ServiceClient& service, const std::string& server, const std::string& hello,
                        const DiscFacts& disc, const std::atomic<bool>* cancel) {
  GnuDbLookup lookup;
  const std::string& name = service.rules().name;
  // For a request that failed or whose HTTP status is not 200. The transfer's own error text comes
  // first; the status is named only when there is none.
  const auto failed = [&](const HttpResponse& response) {
    lookup.cancelled = response.cancelled;
    lookup.error = response.error.empty() ? AnsweredLine(name, response.status) : response.error;
    return lookup;
  };
  // The query states a track count and then lists the offsets, so the two must agree. Otherwise
  // nothing is sent and the result stays empty, without an error.
  if (!plainWord(disc.freedbDiscId) || disc.toc.trackCount() == 0 ||
      disc.toc.offsets.size() != std::size_t(disc.toc.trackCount()))
    return lookup;

  const HttpResponse queried = service.get(GnuDbQueryUrl(server, hello, disc), cancel);
  if (!queried.error.empty() || queried.status != 200) return failed(queried);
  const CddbQueryAnswer query = ReadCddbQueryAnswer(queried.body);
  if (!query.error.empty()) {
    lookup.error = name + ": " + query.error;
    return lookup;
  }
  if (query.matches.empty()) return lookup;
  // Of several entries the first: the CD window lets the user correct it.
  const CddbMatch& match = query.matches.front();
  // These two words come from the server and go straight into the next URL.
  if (!plainWord(match.category) || !plainWord(match.discId)) {
    lookup.error = name + ": the answer is not a CDDB reply";
    return lookup;
  }

  const HttpResponse read = service.get(GnuDbReadUrl(server, hello, match.category, match.discId), cancel);
  if (!read.error.empty() || read.status != 200) return failed(read);
  // Tracks are numbered from 1 when the table of contents gives no positive first track.
  CddbReadAnswer entry = ReadCddbReadAnswer(read.body, disc.toc.firstTrack > 0 ? disc.toc.firstTrack : 1);
  if (!entry.error.empty()) {
    lookup.error = name + ": " + entry.error;
    return lookup;
  }
  // Set only once both requests have succeeded, so a failed read leaves no disc and `exact` false.
  lookup.disc = std::move(entry.disc);
  lookup.exact = query.exact;
  return lookup;
}

}  // namespace tonvik
