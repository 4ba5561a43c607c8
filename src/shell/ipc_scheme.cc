#include "shell/ipc_scheme.h"

#include <cstring>
#include <optional>
#include <vector>

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include "commands/call_timing.h"
#include "shell/body_pieces.h"
#include "shell/gobject_ptr.h"
#include "shell/own_origin.h"
#include "shell/reply_stream.h"
#include "support/huge_pages.h"
#include "support/json_string.h"

namespace folvane {
namespace {

struct IpcScheme {
  IpcDispatcher dispatcher;
  WindowLabelLookup labels;
  BodyPieces pieces;
};

std::string origin_of(const char* uri) {
  if (!uri) return {};
  const std::string_view u(uri);
  const auto scheme_end = u.find("://");
  if (scheme_end == std::string_view::npos) return std::string(u);
  const auto path = u.find('/', scheme_end + 3);
  return std::string(u.substr(0, path));
}

std::string percent_decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && g_ascii_isxdigit(s[i + 1]) && g_ascii_isxdigit(s[i + 2])) {
      out += static_cast<char>(g_ascii_xdigit_value(s[i + 1]) * 16 + g_ascii_xdigit_value(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Reads the whole body: a document travels as JSON several times its size. The stream is read
// straight into pieces of doubling size (starting at the announced length, when there is one;
// WebKit announces none), which are then joined into one buffer of the exact length. Every
// piece asks for huge pages: page faults on fresh memory took most of the time of a 72 MB read.
// Read on the main thread: an asynchronous read kept the window responsive but made a 72 MB
// body about a second slower to arrive.
std::string read_body(WebKitURISchemeRequest* request, goffset announced) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (!stream) return {};
  std::vector<std::string> pieces;
  std::size_t total = 0;
  std::size_t size = announced > 0 ? static_cast<std::size_t>(announced) + 1 : std::size_t{1} << 16;
  for (bool ended = false; !ended; size *= 2) {
    std::string& piece = pieces.emplace_back();
    piece.resize_and_overwrite(size, [&](char* data, std::size_t room) {
      prefer_huge_pages(data, room);
      std::size_t filled = 0;
      while (filled < room) {
        const gssize n =
            g_input_stream_read(stream, data + filled, room - filled, nullptr, nullptr);
        if (n <= 0) {
          ended = true;
          break;
        }
        filled += static_cast<std::size_t>(n);
      }
      return filled;
    });
    total += piece.size();
  }
  g_object_unref(stream);
  if (pieces.size() == 1) return std::move(pieces.front());
  std::string body;
  body.resize_and_overwrite(total, [&](char* data, std::size_t) {
    prefer_huge_pages(data, total);
    std::size_t at = 0;
    for (std::string& piece : pieces) {
      std::memcpy(data + at, piece.data(), piece.size());
      at += piece.size();
      std::string().swap(piece);  // keeps the peak near twice the body
    }
    return total;
  });
  return body;
}

// A call's answer, the answer to a preflight (which also names what may be sent), or the answer
// to a piece of a call's body (the call's own answer comes with its last piece).
enum class Answering { kCall, kPreflight, kPiece };

void finish(WebKitURISchemeRequest* request, ReplyChannel::Answer answer,
            Answering answering = Answering::kCall) {
  const auto length = static_cast<gint64>(answer.body.size());
  const std::size_t piece = reply_piece_for(answer.body.size());
  GObjectPtr<GInputStream> stream(reply_stream_new(std::move(answer.body), piece));
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
  // The headers set here replace the response's own, content type included.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_set_content_type(headers, answer.content_type.c_str(), nullptr);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", std::string(kOwnOrigin).c_str());
  if (answering == Answering::kPreflight) {
    soup_message_headers_append(headers, "Access-Control-Allow-Methods", "POST");
    soup_message_headers_append(headers, "Access-Control-Allow-Headers",
                                "Content-Type, Folvane-Args, Folvane-Piece");
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
  if (answering == Answering::kCall) FOLVANE_TIMING_END("reply handed over");
}

void on_ipc_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& scheme = *static_cast<IpcScheme*>(data);
  // The page's origin is not this scheme's, so the engine may ask before a call.
  if (const char* method = webkit_uri_scheme_request_get_http_method(request);
      method && std::string_view(method) == "OPTIONS") {
    finish(request, {204, "text/plain", {}}, Answering::kPreflight);
    return;
  }
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::string key = percent_decode(path ? path : "");
  if (!key.empty() && key[0] == '/') key.erase(0, 1);

  const char* content_type = nullptr;
  const char* args_header = nullptr;
  const char* piece_header = nullptr;
  goffset announced = 0;
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    content_type = soup_message_headers_get_content_type(headers, nullptr);
    args_header = soup_message_headers_get_one(headers, "Folvane-Args");
    piece_header = soup_message_headers_get_one(headers, "Folvane-Piece");
    announced = soup_message_headers_get_content_length(headers);
  }
  const bool raw = content_type && std::string_view(content_type) == "application/octet-stream";
  const auto refuse_piece = [request](const std::string& text) {
    finish(request, {400, "application/json", json_string(text)}, Answering::kPiece);
  };
  std::optional<PieceMark> piece;
  if (piece_header) {
    piece = parse_piece_mark(piece_header);
    if (!piece) return refuse_piece("Malformed Folvane-Piece header");
  }
  if (!piece || piece->index == 0) FOLVANE_TIMING_BEGIN(key);

  std::string body = read_body(request, piece ? static_cast<goffset>(kBodyPieceBytes) : announced);
  if (piece) {
    // Gathered per window, so one window's pieces never complete another's call.
    auto gathered = scheme.pieces.add(view ? scheme.labels(view) : std::string(), *piece,
                                      std::move(body), g_get_monotonic_time() / 1000);
    if (!gathered) return refuse_piece(gathered.error());
    if (!gathered->has_value()) return finish(request, {204, "text/plain", {}}, Answering::kPiece);
    body = std::move(**gathered);
  }
  FOLVANE_TIMING_MARK("body read");

  g_object_ref(request);
  ReplyChannel reply([request](ReplyChannel::Answer answer) {
    finish(request, std::move(answer));
    g_object_unref(request);
  });
  std::string arguments, bytes;
  if (raw) {
    bytes = std::move(body);
    // The other arguments of a byte call travel beside it, percent-encoded JSON.
    if (args_header) arguments = percent_decode(args_header);
  } else {
    arguments = std::move(body);
  }
  // Who is calling: the view that made the request and the page it shows now.
  Invocation call{std::move(key),
                  raw,
                  std::move(arguments),
                  std::move(bytes),
                  view ? scheme.labels(view) : std::string(),
                  origin_of(view ? webkit_web_view_get_uri(view) : nullptr),
                  std::move(reply),
                  {}};
  scheme.dispatcher(std::move(call));
}

}  // namespace

void register_ipc_scheme(WebKitWebContext* context, IpcDispatcher dispatcher, WindowLabelLookup labels) {
  const std::string name(kIpcScheme);
  auto* scheme = new IpcScheme{std::move(dispatcher), std::move(labels), {}};
  webkit_web_context_register_uri_scheme(
      context, name.c_str(), on_ipc_request, scheme, [](gpointer p) { delete static_cast<IpcScheme*>(p); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
}

}  // namespace folvane
