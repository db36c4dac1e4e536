#include "metadata/http_client.h"

#include <cerrno>
#include <cstdio>
#include <mutex>

#include <curl/curl.h>

namespace tonvik {
namespace {

// curl_global_init is not safe to race with itself or with a transfer that
// has started, so the first client of any thread does it, once.
void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  const HttpRequest* request = nullptr;
  std::string body;
  bool tooBig = false;
};

bool cancelled(const HttpRequest& request) {
  return request.cancel != nullptr && request.cancel->load(std::memory_order_relaxed);
}

std::size_t receiveBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (cancelled(*transfer.request)) return 0;
  // Cut off here rather than after: a 50 MB answer never fills memory.
  if (transfer.body.size() + bytes > transfer.request->limits.maxBodyBytes) {
    transfer.tooBig = true;
    return 0;
  }
  transfer.body.append(data, bytes);
  return bytes;
}

// libcurl calls this about once a second even while nothing arrives, so a
// cancel is seen promptly when the server stalls too.
int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return cancelled(*static_cast<const Transfer*>(user)->request) ? 1 : 0;
}

std::string sizeText(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " kB";
  return std::to_string(bytes) + " bytes";
}

std::string secondsText(double seconds) {
  char text[32];
  if (seconds >= 10) std::snprintf(text, sizeof text, "%.0f", seconds);
  else std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

std::string hostOf(CURL* curl) {
  char* url = nullptr;
  curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &url);
  std::string host;
  if (CURLU* parts = curl_url()) {
    char* found = nullptr;
    if (url && curl_url_set(parts, CURLUPART_URL, url, 0) == CURLUE_OK &&
        curl_url_get(parts, CURLUPART_HOST, &found, 0) == CURLUE_OK) {
      host = found;
      curl_free(found);
    }
    curl_url_cleanup(parts);
  }
  return host;
}

// The failure in the user's words, after the service's name.
std::string failureText(CURL* curl, CURLcode code, const Transfer& transfer) {
  const HttpLimits& limits = transfer.request->limits;
  if (transfer.tooBig || code == CURLE_FILESIZE_EXCEEDED) return "sent more than " + sizeText(limits.maxBodyBytes);
  switch (code) {
    case CURLE_COULDNT_CONNECT: {
      long osError = 0;
      curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &osError);
      if (osError == ECONNREFUSED) return "connection refused";
      return "could not connect to " + hostOf(curl);
    }
    case CURLE_COULDNT_RESOLVE_HOST:
      return "server " + hostOf(curl) + " not found";
    case CURLE_OPERATION_TIMEDOUT: {
      curl_off_t micros = 0;
      curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME_T, &micros);
      return "timed out after " + secondsText(double(micros) / 1e6) + " s";
    }
    case CURLE_PARTIAL_FILE:
      return "the answer was cut short";
    case CURLE_GOT_NOTHING:
      return "closed the connection without answering";
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      return "the connection broke";
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
      return "the answer is not HTTP";
    case CURLE_TOO_MANY_REDIRECTS:
      return "redirected more than " + std::to_string(limits.maxRedirects) + " times";
    case CURLE_UNSUPPORTED_PROTOCOL: {
      // Both a redirect to ftp: or file: and an answer without an HTTP
      // status line (which libcurl takes for HTTP/0.9) end here; only the
      // redirect has a status.
      long status = 0;
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
      if (status >= 300 && status < 400) return "redirected to an address that is not http or https";
      return "the answer is not HTTP";
    }
    case CURLE_URL_MALFORMAT:
      return "the server's address is not a URL";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
      return "no secure connection (" + std::string(curl_easy_strerror(code)) + ")";
    case CURLE_BAD_CONTENT_ENCODING:
      return "the answer's compression is broken";
    default:
      return curl_easy_strerror(code);
  }
}

long wholeSeconds(std::chrono::milliseconds duration) {
  const long seconds = long((duration.count() + 999) / 1000);
  return seconds < 1 ? 1 : seconds;
}

}  // namespace

struct HttpClient::Handle {
  CURL* curl = nullptr;
};

HttpClient::HttpClient() : handle_(std::make_unique<Handle>()) {
  initCurlOnce();
  handle_->curl = curl_easy_init();
}

HttpClient::~HttpClient() {
  if (handle_->curl) curl_easy_cleanup(handle_->curl);
}

HttpResponse HttpClient::get(const HttpRequest& request) {
  HttpResponse response;
  CURL* curl = handle_->curl;
  if (!curl) {
    response.error = request.service + ": cannot start a transfer";
    return response;
  }
  // Each request sets everything it needs; the connection cache stays.
  curl_easy_reset(curl);
  Transfer transfer;
  transfer.request = &request;
  char curlError[CURL_ERROR_SIZE] = "";
  const HttpLimits& limits = request.limits;

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(limits.maxRedirects));
  // A worker thread must not get signals for DNS timeouts.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connectTimeout.count()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(limits.totalTimeout.count()));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, wholeSeconds(limits.stallTimeout));
  // A declared length past the cap fails before any byte is kept.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBodyBytes));
  // Any encoding libcurl can decode; the cap counts the decoded bytes.
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receiveBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancel);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);

  const CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_ABORTED_BY_CALLBACK || (code == CURLE_WRITE_ERROR && cancelled(request))) {
    response.cancelled = true;
    response.error = request.service + ": cancelled";
    return response;
  }
  if (code != CURLE_OK) {
    response.error = request.service + ": " + failureText(curl, code, transfer);
    return response;
  }
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  char* contentType = nullptr;
  if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
    response.contentType = contentType;
  // libcurl reads both forms, seconds and an HTTP date.
  curl_off_t retryAfter = 0;
  if (curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK && retryAfter > 0)
    response.retryAfter = std::chrono::seconds(retryAfter);
  response.body = std::move(transfer.body);
  return response;
}

std::string AnsweredLine(const std::string& service, long status) {
  return service + " answered " + std::to_string(status);
}

std::string TonvikVersion() { return TONVIK_VERSION; }

std::string TonvikProjectContact() { return TONVIK_CONTACT; }

std::string TonvikUserAgent(const std::string& contact) {
  // The contact comes from the settings file; a line break in it would end
  // the header and start another.
  std::string shown = contact.empty() ? TonvikProjectContact() : contact;
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return "Tonvik/" + TonvikVersion() + " ( " + shown + " )";
}

}  // namespace tonvik
