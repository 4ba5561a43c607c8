// How a request of the page finds its file: key rules, fallbacks and MIME types.
#include <gtest/gtest.h>

#include "asset_table_builder.h"
#include "page_folder.h"
#include "shell/asset_protocol.h"
#include "shell/mime_type.h"
#include "shell/own_origin.h"

namespace folvane {
namespace {

using testing_support::bytes_of;
using testing_support::incompressible;
using testing_support::PageFolder;

// The folder and table are built once for the whole suite and shared by its tests, since none of
// them changes either.
class AssetProtocol : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    page_ = new PageFolder();
    page_->add("/index.html", bytes_of("<!doctype html><title>entry</title>"));
    page_->add("/about.html", bytes_of("<!doctype html><title>about</title>"));
    page_->add("/docs/index.html", bytes_of("<!doctype html><title>docs</title>"));
    page_->add("/assets/app.js", bytes_of("export const a = 1;\n"));
    page_->add("/assets/worker.min.mjs", bytes_of("self.onmessage = () => {};\n"));
    page_->add("/assets/a b.css", bytes_of("body { color: red }\n"));
    page_->add("/assets/flag.svg", bytes_of("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"));
    page_->add("/assets/font.woff2", incompressible("wOF2", 2000, 3));
    page_->add("/assets/engine.wasm", bytes_of(std::string("\0asm\1\0\0\0", 8)));
    // The bytes and the name disagree on purpose, so the MIME test can show which one decides.
    page_->add("/assets/photo.png", bytes_of("\xff\xd8\xff\xe0 a JPEG under a PNG name"));
    page_->add("/assets/data.bin", bytes_of("plain words"));
    page_->add("/assets/cmaps/78-H.bcmap", incompressible("\xe0\x01", 300, 4));
    // The served table is built from the same folder the tests compare bodies against.
    table_ = new asset_tool::InMemoryAssetTable(*asset_tool::build_asset_table(page_->root()));
  }
  static void TearDownTestSuite() {
    delete table_;
    delete page_;
  }

  static PageFolder* page_;
  static asset_tool::InMemoryAssetTable* table_;
};

PageFolder* AssetProtocol::page_ = nullptr;
asset_tool::InMemoryAssetTable* AssetProtocol::table_ = nullptr;

TEST(AssetKey, FollowsThePathRules) {
  const struct {
    const char* request;
    const char* key;
  } cases[] = {
      {"/", "/index.html"},                  // one trailing slash dropped, then empty
      {"", "/index.html"},                   // empty path
      {"/index.html", "/index.html"},
      {"/assets/app.js", "/assets/app.js"},
      {"/merge/", "/merge"},                 // only one trailing slash is dropped
      {"/merge//", "/merge"},
      {"/assets/a%20b.css", "/assets/a b.css"},  // percent escapes decoded
      {"/assets%2Fapp.js", "/assets/app.js"},     // decoded before splitting
      {"//assets//app.js", "/assets/app.js"},     // empty components dropped
      {"/assets/./app.js", "/assets/app.js"},
      {"assets/app.js", "/assets/app.js"},        // the leading slash is added
      {"/a/../b", "/a/../b"},                     // no climbing: ".." is just a name here
      {"/INDEX.HTML", "/INDEX.HTML"},             // case kept
  };
  // The request is printed with a failure, since one loop covers every case.
  for (const auto& c : cases) EXPECT_EQ(asset_key(c.request), c.key) << "request " << c.request;
}

// The cases show the order tried: the key itself, then the key plus ".html", then plus
// "/index.html", and otherwise the entry document "/index.html".
TEST_F(AssetProtocol, ServesTheFileOrFallsBackToTheEntryDocument) {
  const struct {
    const char* request;
    const char* served;
  } cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/merge", "/index.html"},  // a page route that is no file
      {"/organise/", "/index.html"},
      {"/about", "/about.html"},  // key + ".html"
      {"/docs", "/docs/index.html"},  // key + "/index.html"
      {"/docs/", "/docs/index.html"},
      {"/assets/a%20b.css", "/assets/a b.css"},
      {"/assets/app.js/", "/assets/app.js"},
      {"/INDEX.HTML", "/index.html"},  // absent as written, so the entry document
      {"/assets/missing.js", "/index.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    auto response = serve_asset(table_->table(), c.request);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->key, c.served);
    // Bodies are compared with the file bytes, so the response is the decoded file, not its stored
    // stream.
    EXPECT_EQ(response->body, page_->files().at(c.served));
  }
}

TEST_F(AssetProtocol, ChoosesTheMimeTypeByContentThenExtension) {
  // A type found in the content comes first; the extension decides only when the content shows
  // none.
  const struct {
    const char* request;
    const char* mime;
  } cases[] = {
      {"/index.html", "text/html"},
      {"/assets/app.js", "text/javascript"},  // module scripts load only with a script type
      {"/assets/worker.min.mjs", "text/javascript"},
      {"/assets/a%20b.css", "text/css"},
      {"/assets/flag.svg", "image/svg+xml"},
      {"/assets/font.woff2", "font/woff2"},
      {"/assets/engine.wasm", "application/wasm"},
      {"/assets/photo.png", "image/jpeg"},    // the content wins over the name
      {"/assets/data.bin", "application/octet-stream"},  // text of no kind: the extension
      {"/assets/cmaps/78-H.bcmap", "application/octet-stream"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    auto response = serve_asset(table_->table(), c.request);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->mime_type, c.mime);
  }
}

// With no "/index.html" the fallback has nothing to serve, so a miss yields an empty result
// instead of an entry document.
TEST(AssetProtocolWithoutEntryDocument, AnswersNotFound) {
  PageFolder page;
  page.add("/assets/app.js", bytes_of("1"));
  asset_tool::InMemoryAssetTable table(*asset_tool::build_asset_table(page.root()));
  // A file that exists is still served without an entry document.
  EXPECT_TRUE(serve_asset(table.table(), "/assets/app.js"));
  EXPECT_FALSE(serve_asset(table.table(), "/"));
  EXPECT_FALSE(serve_asset(table.table(), "/merge"));
}

// Only the folvane scheme with host exactly "localhost" counts; a longer host, another host or
// another scheme does not.
TEST(OwnPages, OnlyTheEmbeddedOriginCounts) {
  const struct {
    const char* uri;
    bool own;
  } cases[] = {
      {"folvane://localhost/index.html", true},
      {"folvane://localhost", true},
      {"folvane://localhost/?tool=merge", true},
      {"folvane://localhost.example.com/index.html", false},
      {"folvane://localhostx/", false},
      {"folvane://other/index.html", false},
      {"folvane-ipc://localhost/compress_pdf", false},
      {"file:///home/user/a.pdf", false},
      {"https://example.com/", false},
      {"about:blank", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_own_page(c.uri), c.own) << c.uri;
}

}  // namespace
}  // namespace folvane
