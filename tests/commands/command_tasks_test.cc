// The own commands' tasks: selection by name, the order arguments are read in, and how job
// results, work messages and panics become replies.
#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "commands/command_work.h"
#include "commands/dispatch_command.h"
#include "convert/convert.h"

namespace folvane {
namespace {

using ::testing::MatchesRegex;

// handled is false when the dispatcher declined the name. status and body are then left at their
// defaults.
struct Outcome {
  bool handled = false;
  int status = 0;
  std::string body;
};

// Calls the command and runs the main loop until its reply arrives there.
Outcome call(const std::string& name, const std::string& arguments, const CommandWork& work,
             std::vector<std::string>* events = nullptr) {
  // The reply callback fills this optional on the main loop, and call waits for it.
  std::optional<ReplyChannel::Answer> answer;
  // The second field is the raw-body flag and the fourth the raw bytes, empty here. They are
  // followed by the window label main and a page address.
  Invocation invocation{name, false, arguments, {}, "main", "folvane://localhost",
                        ReplyChannel([&answer](ReplyChannel::Answer a) { answer = std::move(a); }), {}};
  if (events)
    invocation.emit_to_all = [events](std::string event, std::string payload) {
      events->push_back(event + " " + payload);  // called on the job's thread; read after the reply
    };
  Outcome out;
  out.handled = dispatch_command_with(std::move(invocation), work);
  // Declined names produce no reply, so there is nothing to wait for.
  if (!out.handled) return out;
  // Twenty seconds in microseconds on the monotonic clock, which bounds the wait if a reply never
  // comes.
  const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
  while (!answer && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, FALSE), g_usleep(200);
  // Throwing turns a missing reply into a test failure instead of an outcome with status 0.
  if (!answer) throw std::runtime_error("no reply to " + name);
  out.status = answer->status;
  out.body = answer->body;
  return out;
}

// A scripted CommandWork whose tasks exercise each reply rule: throwing a standard exception,
// throwing a non-exception value, returning an error message, reporting progress and returning
// results.
CommandWork failing_work() {
  CommandWork w;
  w.compress_pdf = [](const std::string&, const std::string&, const std::string&)
      -> std::expected<CompressResult, std::string> { throw std::runtime_error("qpdf blew up"); };
  w.compress_pdf_bytes = [](const Bytes& data, const std::string& preset) -> std::expected<CompressBytesResult, std::string> {
    if (preset == "message") return std::unexpected(std::string("Failed to load PDF: not a PDF"));
    // The first field follows the input size, so three input bytes give originalSize 3 in the
    // reply.
    return CompressBytesResult{data.size(), 2, 50.0, {1, 2}};
  };
  w.images_to_pdf = [](const std::vector<std::string>&, const std::string&)
      -> std::expected<ImagesToPdfResult, std::string> { throw 42; };  // a panic without a message
  w.images_to_pdf_bytes = [](std::vector<ImageInput> images, const std::string& out)
      -> std::expected<ImagesToPdfResult, std::string> {
    // pageCount is the number of images passed, so two inputs reply with pageCount 2.
    return ImagesToPdfResult{out, static_cast<std::uint32_t>(images.size()), 10};
  };
  w.pdf_to_images = [](ProgressSink& sink, const std::string&, const std::string&, const std::string&,
                       std::uint32_t) -> std::expected<std::vector<PageImage>, std::string> {
    // Reports one page of progress before failing, so an event can go out before the panic becomes
    // a 400 reply.
    sink.convert_progress({1, 2});
    throw std::logic_error("page 2 is broken");
  };
  w.pdf_to_images_bytes = [](ProgressSink& sink, const Bytes&, const std::string& dir, const std::string&,
                             std::uint32_t, const std::string&) -> std::expected<std::vector<PageImage>, std::string> {
    sink.convert_progress({1, 2});
    sink.convert_progress({2, 2});
    // One page image. Its fields map to pageNumber, filePath, fileName, width, height and fileSize
    // in the reply.
    return std::vector<PageImage>{{1, dir + "/a_page_001.png", "a_page_001.png", 3, 4, 5}};
  };
  w.show_item_in_folder = [](const std::string& path) -> std::expected<void, std::string> {
    // Only the path fail errors. Any other path, the empty one included, succeeds.
    if (path == "fail") return std::unexpected(std::string("No such file or directory"));
    return {};
  };
  return w;
}

TEST(Dispatch, SelectsOnlyWholeExactNames) {
  const CommandWork work = failing_work();
  // Building a std::string with an explicit length keeps the embedded NUL, so that name is
  // compress_pdf followed by a NUL byte.
  const std::string names[] = {"Compress_pdf", "compress_pdf ", "compress", "", std::string("compress_pdf\0", 13),
                               "plugin:fs|read_file", "show_item_in_folderx", "pdf_to_images_byte", "images_to_pdf_byteS"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(call(name, "{}", work).handled);
  }
  // An exact name is handled even though the path does not exist, because the scripted task
  // returns success for it.
  EXPECT_TRUE(call("show_item_in_folder", R"({"path":"/nowhere/at/all"})", work).handled);
}

TEST(CommandTasks, RepliesByTheRules) {
  const CommandWork work = failing_work();
  struct Case {
    const char* name;
    const char* arguments;
    int status;
    const char* body;  // a regular expression
  };
  const Case cases[] = {
      // The first argument that fails is the one reported; the others are not looked at.
      {"compress_pdf", "{}", 400, R"(".*`inputPath`.*compress_pdf.*missing required key inputPath")"},
      {"pdf_to_images", R"({"inputPath":"a","outputDir":"b","format":"png","dpi":"150"})", 400,
       R"("invalid args `dpi` for command `pdf_to_images`: invalid type: string \\"150\\", expected u32")"},
      {"pdf_to_images_bytes", R"({"data":[1,256],"outputDir":7})", 400, R"(".*`data`.*expected u8")"},
      {"compress_pdf_bytes", "[1,2]", 400, R"(".*`data`.*missing required key data")"},
      {"compress_pdf_bytes", "{\"data\":[1,2", 400, R"(".*`data`.*compress_pdf_bytes.*")"},
      // Panics carry the prefix and the runtime's description; messages pass unchanged.
      {"compress_pdf", R"({"inputPath":"a","outputPath":"b","preset":"x"})", 400,
       R"("Compression task failed: task [0-9]+ panicked with message \\"qpdf blew up\\"")"},
      {"images_to_pdf", R"({"imagePaths":["a.png"],"outputPath":"b"})", 400,
       R"("Conversion task failed: task [0-9]+ panicked")"},
      {"pdf_to_images", R"({"inputPath":"a","outputDir":"b","format":"png","dpi":150})", 400,
       R"("Export task failed: task [0-9]+ panicked with message \\"page 2 is broken\\"")"},
      {"compress_pdf_bytes", R"({"data":[37,80],"preset":"message"})", 400, R"("Failed to load PDF: not a PDF")"},
      // Results as their records.
      {"compress_pdf_bytes", R"({"data":[37,80,68],"preset":"lossless"})", 200,
       R"(\{"originalSize":3,"compressedSize":2,"percentSaved":50.0,"data":\[1,2\]\})"},
      {"images_to_pdf_bytes", R"({"images":[{"data":[1],"filename":"a.png"},[[2],"b.jpg"]],"outputPath":"o.pdf"})", 200,
       R"(\{"outputPath":"o.pdf","pageCount":2,"totalSize":10\})"},
      {"show_item_in_folder", R"({"path":"fail"})", 400, R"("Failed to open explorer: No such file or directory")"},
      {"show_item_in_folder", R"({"path":""})", 200, "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.arguments);
    const Outcome out = call(c.name, c.arguments, work);
    ASSERT_TRUE(out.handled);
    // Every failure, whether a bad argument, a panic or a returned message, replies with status
    // 400. Results reply with 200.
    EXPECT_EQ(out.status, c.status);
    // Bodies are JSON: errors arrive as quoted strings, results as objects, and
    // show_item_in_folder's success as null. Each pattern therefore includes the surrounding
    // quotes or braces.
    EXPECT_THAT(out.body, MatchesRegex(c.body));
  }
}

TEST(CommandTasks, RawBodyIsRefusedOnTheFirstArgument) {
  std::optional<ReplyChannel::Answer> answer;
  // The raw flag is set and the bytes are %PDF, so there is no argument object and the first key,
  // data, is reported.
  Invocation invocation{"compress_pdf_bytes", true, {}, "%PDF", "main", "folvane://localhost",
                        ReplyChannel([&answer](ReplyChannel::Answer a) { answer = std::move(a); }), {}};
  ASSERT_TRUE(dispatch_command_with(std::move(invocation), failing_work()));
  while (!answer) g_main_context_iteration(nullptr, TRUE);
  EXPECT_EQ(answer->status, 400);
  EXPECT_THAT(answer->body, MatchesRegex(R"(".*`data`.*compress_pdf_bytes.*")"));
}

TEST(CommandTasks, ProgressEventsPrecedeTheReplyInPageOrder) {
  const CommandWork work = failing_work();
  std::vector<std::string> events;
  // The events vector collects every emit_to_all call, one string of event name and payload for
  // each.
  const Outcome out = call("pdf_to_images_bytes",
                           R"({"data":[1],"outputDir":"/out","format":"png","dpi":72,"filename":"a.pdf"})", work, &events);
  EXPECT_EQ(out.status, 200);
  EXPECT_EQ(out.body,
            R"([{"pageNumber":1,"filePath":"/out/a_page_001.png","fileName":"a_page_001.png","width":3,"height":4,"fileSize":5}])");
  // Both progress events arrive in page order, before the reply is read.
  EXPECT_EQ(events, (std::vector<std::string>{R"(convert-progress {"currentPage":1,"totalPages":2})",
                                              R"(convert-progress {"currentPage":2,"totalPages":2})"}));
}

}  // namespace
}  // namespace folvane
