// The build-time resolver refuses a capability it cannot resolve exactly, so a typo in config/
// fails the build instead of quietly granting less (or more).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// One run of the generator.
struct GenRun {
  // The generator's exit code, or -1 when it did not exit normally, for example when killed by a
  // signal.
  int status;
  std::string output;  // standard error
  // The contents of out.cc; empty when the generator wrote none.
  std::string generated;
};

class AuthorityGen : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per process and per test name, so parallel runs and tests never share files.
    // Anything left from an earlier run is removed first.
    dir_ = fs::temp_directory_path() /
           ("folvane-authority-gen-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "manifests");
    // Window's default allows only "title". Opener's default brings the "urls" scope, and its set
    // "loop" lists itself.
    write("manifests/window.json",
          R"({"key":"core:window","commands":["title","set_title"],"default":["allow-title"]})");
    write("manifests/opener.json",
          R"({"key":"opener","commands":["open_url"],"default":["allow-open-url","urls"],)"
          R"("permissions":[{"identifier":"urls","scope":{"allow":[{"url":"https://*"}]}}],)"
          R"("sets":[{"identifier":"loop","permissions":["loop"]}]})");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // generator reads it.
    std::ofstream(dir_ / name) << text;
  }

  GenRun run(const std::string& permissions, const std::string& extra = "") {
    // `extra` goes before "permissions" and must end with a comma. For example, permissions
    // "\"a\"" gives {"windows":["main"],"permissions":["a"]}.
    write("capability.json", R"({"windows":["main"],)" + extra + R"("permissions":[)" +
                                 permissions + "]}");
    // The generator exits straight after a refusal; leak reports there would change its status.
    std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(FOLVANE_AUTHORITY_GEN) + " " + (dir_ / "manifests").string() +
                          " " + (dir_ / "capability.json").string() + " " +
                          (dir_ / "out.cc").string() + " 2>" + (dir_ / "err.txt").string();
    int status = std::system(command.c_str());
    // std::system gives a wait status, so the exit code is unpacked only after a normal exit.
    GenRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, {}};
    std::ifstream err(dir_ / "err.txt");
    r.output.assign(std::istreambuf_iterator<char>(err), {});
    // A missing file reads as empty.
    std::ifstream out(dir_ / "out.cc");
    r.generated.assign(std::istreambuf_iterator<char>(out), {});
    return r;
  }

  fs::path dir_;
};

TEST_F(AuthorityGen, ResolvesDefaultsAndScopes) {
  GenRun r = run(R"("core:window:default","opener:default")");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.generated.find(R"("plugin:window|title")"), std::string::npos);
  EXPECT_NE(r.generated.find(R"("plugin:opener|open_url")"), std::string::npos);
  // Absent, because window's default grants "allow-title" only.
  EXPECT_EQ(r.generated.find(R"("plugin:window|set_title")"), std::string::npos);
  EXPECT_NE(r.generated.find(R"({"url", "https://*"})"), std::string::npos);
}

// Each case must exit with status 1 and print its message on standard error.
TEST_F(AuthorityGen, RefusesWhatItCannotResolve) {
  const struct {
    const char* name;
    std::string permissions;
    std::string extra;
    const char* message;
  } cases[] = {
      {"unknown_permission", R"("core:window:allow-titel")", "", "no permission core:window:allow-titel"},
      {"unknown_manifest", R"("core:windows:default")", "", "no manifest core:windows"},
      {"no_manifest_named", R"("default")", "", "permission without a manifest: default"},
      {"set_cycle", R"("opener:loop")", "", "nest too deep"},
      {"remote_pages", R"("core:window:default")", R"("remote":["https://*"],)",
       "remote origins are not supported"},
      {"inline_scope_on_commands", R"({"identifier":"core:window:allow-title","allow":[{"path":"**"}]})",
       "", "inline scope entries need a single permission without commands"},
  };
  for (const auto& c : cases) {
    // Names the case in any failure report, since all cases share one test.
    SCOPED_TRACE(c.name);
    GenRun r = run(c.permissions, c.extra);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

}  // namespace
