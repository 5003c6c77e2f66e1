/*
 * Parses one request from bytes that may arrive split at any point, stepping a state machine
 * through request line, header fields and body. What is needed to resume, from the current state
 * to a half-read header, sits in the request record, so rtsp_request_add_data can simply be called
 * again with the next piece. The empty line after the headers leads to startBody, which picks a
 * counted body, chunks or no body. Done and Error both end the loop, and the record is not reset,
 * so the next message needs a new one.
 */
#include "streamreceiver/rtsp_request.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

namespace {

// The index here is the method number stored in the record and taken by rtsp_method_name, so
// inserting or reordering entries renumbers the methods.
const char *const kMethods[] = {
    "DELETE", "GET", "HEAD", "POST", "PUT", "CONNECT", "OPTIONS", "TRACE", "COPY", "LOCK",
    "MKCOL", "MOVE", "PROPFIND", "PROPPATCH", "SEARCH", "UNLOCK", "REPORT", "MKACTIVITY",
    "CHECKOUT", "MERGE", "M-SEARCH", "NOTIFY", "SUBSCRIBE", "UNSUBSCRIBE", "PATCH", "PURGE",
    "DESCRIBE", "ANNOUNCE", "SETUP", "PLAY", "PAUSE", "TEARDOWN", "GET_PARAMETER",
    "SET_PARAMETER", "REDIRECT", "RECORD", "FLUSH",
};
constexpr int kMethodCount = int(sizeof kMethods / sizeof kMethods[0]);
// The longest table entries, GET_PARAMETER and SET_PARAMETER, have 13 characters; the cap keeps an
// unknown word from growing methodText further.
constexpr size_t kMaxMethodBytes = 16;
// Eight hex digits give at most 0xFFFFFFFF, so adding the body size to a chunk size in 64 bits
// cannot wrap. Leading zeros count as digits too.
constexpr size_t kMaxChunkSizeDigits = 8;

// The order matters: rtsp_request_add_data compares states with < and >= to decide which bytes
// count against the head limit. A new state has to go on the correct side of HeadersEnd and
// ChunkSize.
enum class State {
    Start,
    Method,
    Url,
    Protocol,
    RequestLineEnd,
    HeaderStart,
    HeaderName,
    HeaderValueStart,
    HeaderValue,
    HeaderLineEnd,
    HeadersEnd,
    Body,
    ChunkSize,
    ChunkExtension,
    ChunkSizeEnd,
    ChunkData,
    ChunkDataCr,
    ChunkDataLf,
    TrailerStart,
    Trailer,
    TrailerEnd,
    Done,
    Error,
};

bool isTokenChar(unsigned char c)
{
    if (c <= 32 || c >= 127)
        return false;
    return !strchr("()<>@,;:\\\"/[]?={}", c);
}

// The -1 for a character that is no hex digit is how the ChunkSize state notices that the number
// has ended.
int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

struct rtsp_request
{
    State state = State::Start;
    // Points to a string literal set by fail, so it is not owned or freed.
    const char *error = nullptr;
    std::string methodText;
    // Stays -1 until the word before the first space matches an entry of kMethods.
    int method = -1;
    std::string url;
    std::string protocol;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool complete = false;
    // Counts the request line and headers, and also chunk size lines, chunk line ends and
    // trailers; bytes of body content are left out.
    int headBytes = 0;
    uint64_t remaining = 0; // body or chunk bytes still due
    bool chunked = false;
    int chunkDigits = 0;
    bool sawCr = false;
};

const char *rtsp_method_name(int method)
{
    return method >= 0 && method < kMethodCount ? kMethods[method] : "<unknown>";
}

rtsp_request *rtsp_request_init()
{
    return new (std::nothrow) rtsp_request;
}

void rtsp_request_destroy(rtsp_request *request)
{
    delete request;
}

// Fields read so far stay in the record. The parse loop tests for Error before taking another
// byte, so this stops parsing for good.
static void fail(rtsp_request *r, const char *name)
{
    r->state = State::Error;
    r->error = name;
}

static void trimTrailingSpace(std::string &text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
}

// With repeated fields the first one wins. The result points into the stored header string, so it
// is valid only while that string stays unchanged and the record exists.
static const char *findHeader(const rtsp_request *r, const char *name)
{
    for (const auto &field : r->headers) {
        if (strcasecmp(field.first.c_str(), name) == 0)
            return field.second.c_str();
    }
    return nullptr;
}

// Decides how the body comes once the empty line after the headers is read.
static void startBody(rtsp_request *r)
{
    const char *encoding = findHeader(r, "Transfer-Encoding");
    // A chunked encoding is looked for first, and Content-Length fields are then not read at all.
    if (encoding && strcasestr(encoding, "chunked")) {
        r->chunked = true;
        r->chunkDigits = 0;
        r->remaining = 0;
        r->state = State::ChunkSize;
        return;
    }
    uint64_t length = 0;
    bool seen = false;
    for (const auto &field : r->headers) {
        if (strcasecmp(field.first.c_str(), "Content-Length") != 0)
            continue;
        const std::string &value = field.second;
        // Ten digits at most keep std::stoull from throwing on overflow: 9999999999 still fits in
        // 64 bits and is then turned down by the size limit below.
        if (value.empty() || value.size() > 10 || value.find_first_not_of("0123456789") != std::string::npos)
            return fail(r, "HPE_INVALID_CONTENT_LENGTH");
        const uint64_t parsed = std::stoull(value);
        // Repeated Content-Length fields are accepted only if they agree in value, so 5 and 05
        // pass while 5 and 6 fail.
        if (seen && parsed != length)
            return fail(r, "HPE_UNEXPECTED_CONTENT_LENGTH");
        seen = true;
        length = parsed;
    }
    if (length > uint64_t(RTSP_REQUEST_MAX_BODY_BYTES))
        return fail(r, "HPE_BODY_TOO_LARGE");
    r->remaining = length;
    // Without a Content-Length the length is still 0, so the message ends right at the empty line.
    r->state = length > 0 ? State::Body : State::Done;
}

static void finish(rtsp_request *r)
{
    r->state = State::Done;
}

int rtsp_request_add_data(rtsp_request *r, const char *data, int length)
{
    if (!r || !data || length <= 0)
        return 0;
    int i = 0;
    // Testing Done before each byte is what leaves the start of a following request unconsumed.
    while (i < length && r->state != State::Done && r->state != State::Error) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        // Chunk framing and trailers share the head budget, so endless extensions or trailer lines
        // run into the same limit as endless headers.
        const bool inHead = r->state < State::HeadersEnd
            || (r->state >= State::ChunkSize && r->state != State::ChunkData);
        if (inHead && ++r->headBytes > RTSP_REQUEST_MAX_HEAD_BYTES) {
            fail(r, "HPE_HEADER_OVERFLOW");
            break;
        }
        switch (r->state) {
        case State::Start:
            // Line ends between two requests are skipped.
            if (c == '\r' || c == '\n') {
                // Takes back the count made above, so skipped line ends do not use up the head
                // limit.
                --r->headBytes;
                break;
            }
            r->state = State::Method;
            [[fallthrough]];
        case State::Method:
            if (c == ' ') {
                for (int m = 0; m < kMethodCount; ++m) {
                    if (r->methodText == kMethods[m])
                        r->method = m;
                }
                if (r->method < 0)
                    fail(r, "HPE_INVALID_METHOD");
                else
                    r->state = State::Url;
            } else if ((c >= 'A' && c <= 'Z') || c == '-' || c == '_') {
                if (r->methodText.size() >= kMaxMethodBytes)
                    fail(r, "HPE_INVALID_METHOD");
                else
                    r->methodText.push_back(char(c));
            } else {
                fail(r, "HPE_INVALID_METHOD");
            }
            break;
        case State::Url:
            if (c == ' ') {
                if (r->url.empty())
                    fail(r, "HPE_INVALID_URL");
                else
                    r->state = State::Protocol;
            } else if (c <= 32 || c == 127) {
                fail(r, "HPE_INVALID_URL");
            } else {
                r->url.push_back(char(c));
            }
            break;
        case State::Protocol:
            if (c == '\r' || c == '\n') {
                const std::string &p = r->protocol;
                // Exactly eight characters are needed, as in RTSP/1.0, where p[5] is 1, p[6] is
                // the dot and p[7] is 0. Checking the size first keeps these indexes in range.
                const bool named = p.size() == 8 && (p.compare(0, 5, "HTTP/") == 0 || p.compare(0, 5, "RTSP/") == 0);
                if (!named || p[5] < '0' || p[5] > '9' || p[6] != '.' || p[7] < '0' || p[7] > '9') {
                    fail(r, "HPE_INVALID_VERSION");
                    break;
                }
                // A bare line feed also ends the line; after a carriage return the next state
                // insists on the line feed.
                r->state = c == '\r' ? State::RequestLineEnd : State::HeaderStart;
            } else if (r->protocol.size() >= 8) {
                fail(r, "HPE_INVALID_VERSION");
            } else {
                r->protocol.push_back(char(c));
            }
            break;
        case State::RequestLineEnd:
        case State::HeaderLineEnd:
            if (c != '\n') {
                fail(r, "HPE_LF_EXPECTED");
                break;
            }
            r->state = State::HeaderStart;
            break;
        case State::HeaderStart:
            if (c == '\r') {
                r->state = State::HeadersEnd;
            } else if (c == '\n') {
                startBody(r);
            } else if ((c == ' ' || c == '\t') && !r->headers.empty()) {
                // A folded line continues the previous value.
                r->headers.back().second.push_back(' ');
                // HeaderValueStart skips the remaining indentation, so "a" followed by a line "
                // b" becomes "a b".
                r->state = State::HeaderValueStart;
            } else if (isTokenChar(c)) {
                // The field is stored with its first character at once, so HeaderName and
                // HeaderValue can extend headers.back() even across calls.
                r->headers.emplace_back(std::string(1, char(c)), std::string());
                r->state = State::HeaderName;
            } else {
                fail(r, "HPE_INVALID_HEADER_TOKEN");
            }
            break;
        case State::HeaderName:
            if (c == ':')
                r->state = State::HeaderValueStart;
            else if (isTokenChar(c))
                r->headers.back().first.push_back(char(c));
            else
                fail(r, "HPE_INVALID_HEADER_TOKEN");
            break;
        case State::HeaderValueStart:
            if (c == ' ' || c == '\t')
                break;
            r->state = State::HeaderValue;
            [[fallthrough]];
        case State::HeaderValue:
            if (c == '\r' || c == '\n') {
                // Spaces can be trimmed only here, since inside the value it is not known whether
                // more text follows. This also drops the space added for an empty folded line.
                trimTrailingSpace(r->headers.back().second);
                r->state = c == '\r' ? State::HeaderLineEnd : State::HeaderStart;
            } else if (c < 32 && c != '\t') {
                fail(r, "HPE_INVALID_HEADER_TOKEN");
            } else {
                r->headers.back().second.push_back(char(c));
            }
            break;
        case State::HeadersEnd:
            if (c != '\n') {
                fail(r, "HPE_LF_EXPECTED");
                break;
            }
            startBody(r);
            break;
        case State::Body: {
            // Copies as much as this piece holds in one go. The index then already stands past the
            // copied bytes, so continue is needed to skip the increment at the loop's end.
            const uint64_t take = std::min<uint64_t>(r->remaining, uint64_t(length - i));
            r->body.append(data + i, size_t(take));
            r->remaining -= take;
            i += int(take);
            if (r->remaining == 0)
                finish(r);
            continue;
        }
        case State::ChunkSize: {
            const int digit = hexValue(c);
            if (digit >= 0) {
                if (++r->chunkDigits > int(kMaxChunkSizeDigits)) {
                    fail(r, "HPE_INVALID_CHUNK_SIZE");
                    break;
                }
                // Each digit shifts the earlier ones up: "1a" gives 1, then 1 * 16 + 10 = 26.
                r->remaining = r->remaining * 16 + uint64_t(digit);
            } else if (r->chunkDigits == 0) {
                fail(r, "HPE_INVALID_CHUNK_SIZE");
            } else if (c == ';' || c == ' ' || c == '\t') {
                r->state = State::ChunkExtension;
            } else if (c == '\r') {
                r->state = State::ChunkSizeEnd;
            } else if (c == '\n') {
                r->state = State::ChunkSizeEnd;
                continue; // let ChunkSizeEnd take the line feed
            } else {
                fail(r, "HPE_INVALID_CHUNK_SIZE");
            }
            break;
        }
        case State::ChunkExtension:
            if (c == '\r')
                r->state = State::ChunkSizeEnd;
            else if (c == '\n') {
                r->state = State::ChunkSizeEnd;
                continue;
            }
            break;
        case State::ChunkSizeEnd:
            if (c != '\n') {
                fail(r, "HPE_LF_EXPECTED");
                break;
            }
            // A chunk of size zero ends the body, and trailer lines follow. Other sizes are
            // checked against the body limit before any of their data is stored.
            if (r->remaining == 0) {
                r->state = State::TrailerStart;
            } else if (r->body.size() + r->remaining > uint64_t(RTSP_REQUEST_MAX_BODY_BYTES)) {
                fail(r, "HPE_BODY_TOO_LARGE");
            } else {
                r->state = State::ChunkData;
            }
            break;
        case State::ChunkData: {
            const uint64_t take = std::min<uint64_t>(r->remaining, uint64_t(length - i));
            r->body.append(data + i, size_t(take));
            r->remaining -= take;
            i += int(take);
            if (r->remaining == 0)
                r->state = State::ChunkDataCr;
            continue;
        }
        case State::ChunkDataCr:
            if (c == '\r') {
                r->state = State::ChunkDataLf;
                break;
            }
            // The carriage return is optional: the same byte is looked at again as the line feed,
            // and anything else fails there.
            r->state = State::ChunkDataLf;
            continue;
        case State::ChunkDataLf:
            if (c != '\n') {
                fail(r, "HPE_STRICT");
                break;
            }
            // Both must be cleared, because the next size line builds on remaining and counts its
            // digits from zero.
            r->chunkDigits = 0;
            r->remaining = 0;
            r->state = State::ChunkSize;
            break;
        case State::TrailerStart:
            // An empty line here ends the message; otherwise the rest of the line is skipped and
            // the next one starts here again.
            if (c == '\r')
                r->state = State::TrailerEnd;
            else if (c == '\n')
                finish(r);
            else
                r->state = State::Trailer; // trailer fields are read and dropped
            break;
        case State::Trailer:
            if (c == '\n')
                r->state = State::TrailerStart;
            break;
        case State::TrailerEnd:
            if (c != '\n') {
                fail(r, "HPE_LF_EXPECTED");
                break;
            }
            finish(r);
            break;
        case State::Done:
        case State::Error:
            break;
        }
        ++i;
    }
    // The single place that sets complete, covering messages that end in startBody as well as
    // those that end through finish.
    if (r->state == State::Done)
        r->complete = true;
    // On an error the whole piece is reported as consumed, so the count alone does not reveal the
    // failure; rtsp_request_has_error does.
    return r->state == State::Error ? length : i;
}

int rtsp_request_is_complete(const rtsp_request *r)
{
    return r && r->complete;
}

int rtsp_request_has_error(const rtsp_request *r)
{
    return r && r->state == State::Error;
}

const char *rtsp_request_get_error_name(const rtsp_request *r)
{
    return r && r->error ? r->error : "HPE_OK";
}

const char *rtsp_request_get_method(const rtsp_request *r)
{
    return r && r->complete ? rtsp_method_name(r->method) : nullptr;
}

const char *rtsp_request_get_url(const rtsp_request *r)
{
    return r ? r->url.c_str() : nullptr;
}

const char *rtsp_request_get_header(const rtsp_request *r, const char *name)
{
    return r && name ? findHeader(r, name) : nullptr;
}

const char *rtsp_request_get_data(const rtsp_request *r, int *length)
{
    if (length)
        *length = r ? int(r->body.size()) : 0;
    // An empty body gives null with length 0. Before completion this is the part read so far, and
    // the pointer holds only until more data is added or the record is destroyed.
    return r && !r->body.empty() ? r->body.data() : nullptr;
}
