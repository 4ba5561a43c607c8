// Hostile files and failing disks against every command that writes a file: each case must end
// in its error, leave the file at the output path exactly as it was (bytes and mode), and leave
// no working file beside it or in the temporary folder.
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "compress/compress.h"
#include "convert/convert.h"
#include "convert_fixtures.h"
#include "support/safe_output.h"

namespace folvane {
namespace {

namespace fs = std::filesystem;
using test::RecordingSink;
using test::TempDir;

std::string read_text(const fs::path& path) {
  const Bytes bytes = test::read_bytes(path.string());
  return std::string(bytes.begin(), bytes.end());
}
void write_text(const fs::path& path, const std::string& text) {
  test::write_bytes(path.string(), Bytes(text.begin(), text.end()));
}

// A PDF with a classic cross-reference table, from the bodies of objects 1, 2, ...
std::string classic_pdf(const std::vector<std::string>& objects, bool with_size = true) {
  std::string out = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char entry[21];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    out += entry;
  }
  out += "trailer\n<< ";
  if (with_size) out += "/Size " + std::to_string(objects.size() + 1) + " ";
  out += "/Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// A few kilobytes of unfiltered text for a page to draw, so that compression pays and the new
// file, not a copy of the input, is what gets written.
std::string long_text_stream() {
  std::string content;
  for (int i = 0; i < 60; ++i)
    content += "BT /F1 12 Tf 72 " + std::to_string(700 - i % 50) + " Td (Line " +
               std::to_string(i) + " of a long page) Tj ET\n";
  return "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
         "\nendstream";
}

// `pages` pages, each drawing long_text_stream(). `page` replaces the page bodies.
std::string text_pdf(int pages = 1, const std::string& page = "", bool with_size = true) {
  std::string kids;
  for (int p = 0; p < pages; ++p) kids += std::to_string(3 + 2 * p) + " 0 R ";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>"};
  for (int p = 0; p < pages; ++p) {
    objects.push_back(!page.empty() ? page
                                    : "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] "
                                      "/Contents " + std::to_string(4 + 2 * p) + " 0 R >>");
    objects.push_back(long_text_stream());
  }
  return classic_pdf(objects, with_size);
}

// `pdf` rewritten by qpdf with streams left unfiltered, set up by `configure`.
std::string rewritten(const std::string& pdf, const std::function<void(QPDFWriter&)>& configure) {
  QPDF qpdf;
  qpdf.processMemoryFile("fixture", pdf.data(), pdf.size());
  QPDFWriter writer(qpdf);
  writer.setOutputMemory();
  writer.setCompressStreams(false);
  configure(writer);
  writer.write();
  auto buffer = writer.getBufferSharedPointer();
  return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Crafted inputs, a few kilobytes each.
std::string damaged_encryption_pdf() {
  // Encrypted with an empty user password, then its key length made nonsense (same width, so
  // every offset stays right). The reader still finds the page; the streams no longer decrypt.
  const std::string encrypted = rewritten(text_pdf(), [](QPDFWriter& w) {
    w.setR3EncryptionParametersInsecure("", "owner", true, true, true, true, true, true,
                                        qpdf_r3p_full);
  });
  return replaced(encrypted, "/Length 128", "/Length   0");
}
// Deeper than the parser goes: the object holding it reads as null.
std::string nested_600_deep() {
  std::string dict;
  for (int i = 0; i < 600; ++i) dict += "<< /A ";
  dict += "1";
  for (int i = 0; i < 600; ++i) dict += " >>";
  return dict;
}
std::string deeply_nested_page_pdf() {
  return text_pdf(1, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
                     "/Resources " + nested_600_deep() + " >>");
}
std::string truncated_linearized_pdf() {
  const std::string whole = rewritten(text_pdf(3), [](QPDFWriter& w) { w.setLinearization(true); });
  return whole.substr(0, whole.size() / 2);
}
std::string page_tree_without_pages_pdf() {
  return classic_pdf({"<< /Type /Catalog /Pages 2 0 R >>",
                      "<< /Type /Pages /Kids [] /Count 10000000 >>"});
}

using test::FileSizeLimit;

struct FileIdentity {
  bool exists = false;
  std::string bytes;
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  ino_t inode = 0;
  nlink_t links = 0;
};
FileIdentity identity(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  return {true, S_ISREG(st.st_mode) ? read_text(path) : std::string(), st.st_mode, st.st_uid,
          st.st_gid, st.st_ino, st.st_nlink};
}

struct Case {
  const char* name;
  // Makes the inputs and whatever already stands at the output path, in `dir`.
  std::function<void(const fs::path& dir)> prepare;
  std::function<std::string(const fs::path& dir, const fs::path& output)> run;  // the error
  const char* output_name;
  const char* error_start;
  const char* error_part = "";
  rlim_t file_size_limit = RLIM_INFINITY;
};

// Runs the work and reduces its answer to the error text ("" for a success).
template <typename Result>
std::string error_of(const Result& result) {
  return result ? std::string() : result.error();
}

void put_old_file(const fs::path& path, mode_t mode = 0640) {
  write_text(path, "the user's earlier file\n");
  ::chmod(path.c_str(), mode);
}

class HostileFilesTest : public ::testing::Test {
 protected:
  TempDir dir;
  TempDir tmp;
  test::ScopedTmpdir scoped{tmp.path()};
  RecordingSink sink;
};

TEST_F(HostileFilesTest, FailuresLeaveTheOutputAsItWasAndNoWorkingFile) {
  auto compress = [](const char* preset) {
    return [preset](const fs::path& dir, const fs::path& output) {
      return error_of(compress_pdf_file((dir / "in.pdf").string(), output.string(), preset));
    };
  };
  auto input_pdf = [](std::string (*make)()) {
    return [make](const fs::path& dir) {
      write_text(dir / "in.pdf", make());
      put_old_file(dir / "out.pdf");
    };
  };
  auto images = [](const fs::path& dir, const fs::path& output) {
    return error_of(build_pdf_from_images({(dir / "a.png").string(), (dir / "b.jpg").string()},
                                          output.string()));
  };
  auto with_images = [](const fs::path& dir) {
    test::write_bytes((dir / "a.png").string(), test::make_png(2, 2, 3, std::vector<int>(12, 90)));
    test::write_bytes((dir / "b.jpg").string(), test::make_jpeg(300, 200, 3, {20, 120, 220}));
    put_old_file(dir / "out.pdf");
  };
  const Case cases[] = {
      {"compress onto an existing file, disk full", input_pdf([] { return text_pdf(); }),
       compress("lossless"), "out.pdf", "Failed to save PDF: ", "File too large", 600},
      {"compress bytes, disk full",
       [](const fs::path& dir) { write_text(dir / "in.pdf", text_pdf()); },
       [](const fs::path& dir, const fs::path&) {
         const std::string pdf = read_text(dir / "in.pdf");
         return error_of(compress_pdf_bytes_via_temp(Bytes(pdf.begin(), pdf.end()), "lossless"));
       },
       "in.pdf", "Failed to write temp file: ", "File too large", 600},
      {"compress fails to save onto an existing file (no catalog)",
       input_pdf([] { return classic_pdf({"<< /Type /Pages /Kids [] /Count 0 >>"}); }),
       compress("maximum"), "out.pdf", "Failed to load PDF: "},
      {"compress, damaged encryption dictionary", input_pdf(damaged_encryption_pdf),
       compress("lossless"), "out.pdf", "Failed to save PDF: the new file does not read back: "},
      {"compress, only page dictionary nested 600 deep", input_pdf(deeply_nested_page_pdf),
       compress("balanced"), "out.pdf", "Failed to load PDF: the document has no readable pages"},
      {"compress, truncated file with no page left", input_pdf(truncated_linearized_pdf),
       compress("lossless"), "out.pdf", "Failed to load PDF: the document has no readable pages"},
      {"compress, page tree counting pages that are not there",
       input_pdf(page_tree_without_pages_pdf), compress("lossless"), "out.pdf",
       "Failed to load PDF: the document has no readable pages"},
      {"compress a device",
       [](const fs::path& dir) { put_old_file(dir / "out.pdf"); },
       [](const fs::path&, const fs::path& output) {
         return error_of(compress_pdf_file("/dev/zero", output.string(), "maximum"));
       },
       "out.pdf", "Failed to load PDF: /dev/zero: not a regular file"},
      {"compress a FIFO without waiting for a writer",
       [](const fs::path& dir) {
         ::mkfifo((dir / "in.pdf").c_str(), 0600);
         put_old_file(dir / "out.pdf");
       },
       compress("lossless"), "out.pdf", "Failed to load PDF: ", "not a regular file"},
      {"images to PDF onto an existing file, disk full", with_images, images, "out.pdf",
       "Failed to save PDF: ", "File too large", 1000},
      {"images to PDF onto one of its images, spelt another way", with_images,
       [](const fs::path& dir, const fs::path&) {
         return error_of(build_pdf_from_images({(dir / "a.png").string(), (dir / "b.jpg").string()},
                                               (dir / "." / "b.jpg").string()));
       },
       "b.jpg", "The output file must not be one of the images: "},
      {"images to PDF onto a FIFO",
       [with_images](const fs::path& dir) {
         with_images(dir);
         ::mkfifo((dir / "fifo.pdf").c_str(), 0600);
       },
       [images](const fs::path& dir, const fs::path& output) {
         // A reader, so that a regression opening it for writing fails the test, not hangs it.
         const int reader = ::open(output.c_str(), O_RDONLY | O_NONBLOCK);
         std::string error = images(dir, output);
         ::close(reader);
         return error;
       },
       "fifo.pdf", "Failed to save PDF: not a regular file"},
      {"JPEG export over an earlier image, disk full",
       [](const fs::path& dir) {
         test::make_pdf((dir / "doc.pdf").string(), {{612, 792, ""}});
         fs::create_directory(dir / "pages");
         put_old_file(dir / "pages" / "doc_page_001.jpg");
       },
       [this](const fs::path& dir, const fs::path&) {
         return error_of(render_pdf_pages(sink, (dir / "doc.pdf").string(),
                                          (dir / "pages").string(), "jpg", 72, std::nullopt));
       },
       "pages/doc_page_001.jpg", "Failed to encode page 1 as JPEG: ", "File too large", 1000},
      {"images to PDF with a device among the images", with_images,
       [](const fs::path& dir, const fs::path& output) {
         return error_of(build_pdf_from_images({(dir / "a.png").string(), "/dev/zero"},
                                               output.string()));
       },
       "out.pdf", "Failed to read /dev/zero: not a regular file"},
      {"export of a FIFO without waiting for a writer",
       [](const fs::path& dir) { ::mkfifo((dir / "in.pdf").c_str(), 0600); },
       [this](const fs::path& dir, const fs::path& output) {
         return error_of(render_pdf_pages(sink, (dir / "in.pdf").string(), output.string(), "png",
                                          72, std::nullopt));
       },
       "pages", "Failed to load PDF: not a regular file"},
      {"export of a page tree whose pages are not there",
       [](const fs::path& dir) { write_text(dir / "in.pdf", page_tree_without_pages_pdf()); },
       [this](const fs::path& dir, const fs::path& output) {
         return error_of(render_pdf_pages(sink, (dir / "in.pdf").string(), output.string(), "png",
                                          72, std::nullopt));
       },
       "pages", "Failed to load PDF: the document has no readable pages"},
  };

  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path work = dir.path() / std::to_string(++number);
    fs::create_directory(work);
    c.prepare(work);
    const fs::path output = work / c.output_name;
    const FileIdentity before = identity(output);
    std::vector<fs::path> present;
    for (const auto& entry : fs::recursive_directory_iterator(work)) present.push_back(entry.path());

    std::string error;
    {
      FileSizeLimit limit(c.file_size_limit);
      error = c.run(work, output);
    }

    EXPECT_TRUE(error.starts_with(c.error_start)) << error;
    EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
    const FileIdentity after = identity(output);
    EXPECT_EQ(after.exists, before.exists);
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(after.mode, before.mode);
    for (const auto& entry : fs::recursive_directory_iterator(work))
      EXPECT_NE(std::find(present.begin(), present.end(), entry.path()), present.end())
          << "left behind: " << entry.path();
    for (const auto& entry : fs::directory_iterator(tmp.path()))
      ADD_FAILURE() << "left in the temporary folder: " << entry.path();
  }
}

// The hostile inputs the writer can still handle come out whole; a file replaced in place keeps
// its mode, a new one gets the usual mode under the umask.
TEST_F(HostileFilesTest, SuccessesReadBackAndKeepTheMode) {
  const fs::path in = dir.path() / "in.pdf";

  write_text(in, text_pdf(1, "", /*with_size=*/false));
  auto no_size = compress_pdf_file(in.string(), (dir.path() / "new.pdf").string(), "lossless");
  ASSERT_TRUE(no_size) << no_size.error();
  EXPECT_LT(no_size->compressed_size, no_size->original_size);
  QPDF strict;
  strict.setAttemptRecovery(false);
  strict.setSuppressWarnings(true);
  strict.processFile((dir.path() / "new.pdf").c_str());
  EXPECT_EQ(strict.getAllPages().size(), 1u);
  EXPECT_FALSE(strict.anyWarnings());
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(fs::status(dir.path() / "new.pdf").permissions(),
            static_cast<fs::perms>(0666 & ~mask));

  write_text(in, text_pdf(2));
  ::chmod(in.c_str(), 0644);
  auto in_place = compress_pdf_file(in.string(), in.string(), "maximum");
  ASSERT_TRUE(in_place) << in_place.error();
  EXPECT_LT(in_place->compressed_size, in_place->original_size);
  EXPECT_EQ(fs::status(in).permissions(), static_cast<fs::perms>(0644));

  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"in.pdf", "new.pdf"}));
}


// Who runs the rows of the next test when the test itself runs as root, where permission bits
// stop no write: an unprivileged user with a supplementary group, and the owner of "another
// user's" files.
constexpr uid_t kRunner = 65534;
constexpr gid_t kRunnerGroup = 65534;
constexpr gid_t kSharedGroup = 65532;
constexpr uid_t kOtherOwner = 65533;

// The pages of the PDF at `path` read strictly, or -1 when it does not read without a warning.
int strict_page_count(const fs::path& path) {
  try {
    QPDF pdf;
    pdf.setAttemptRecovery(false);
    pdf.setSuppressWarnings(true);
    pdf.processFile(path.c_str());
    const int pages = static_cast<int>(pdf.getAllPages().size());
    return pdf.anyWarnings() ? -1 : pages;
  } catch (const std::exception&) {
    return -1;
  }
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Gives `path` and everything under it to the runner, links themselves included.
void hand_over(const fs::path& path) {
  ASSERT_EQ(::lchown(path.c_str(), kRunner, kRunnerGroup), 0) << path;
  if (!fs::is_directory(fs::symlink_status(path))) return;
  for (const auto& entry : fs::recursive_directory_iterator(path))
    ASSERT_EQ(::lchown(entry.path().c_str(), kRunner, kRunnerGroup), 0) << entry.path();
}

// As root, the rows run in a new process of this test binary started as the runner: a fork
// alone would inherit libvips' thread pool without its workers once an earlier test used it.
// These tell that process which rows to run, in which folders, and where to answer.
constexpr const char* kRowsFolderVariable = "FOLVANE_TEST_ROWS_FOLDER";
constexpr const char* kRowsVariable = "FOLVANE_TEST_ROWS";
constexpr const char* kTmpdirVariable = "FOLVANE_TEST_TMPDIR";
constexpr const char* kAnswersVariable = "FOLVANE_TEST_ANSWERS_FD";

// Starts the current test again as the runner, which runs the rows numbered `rows` in
// `folder`/1, `folder`/2, ..., and gives back their answers.
std::vector<std::string> answers_of_runner(const std::vector<std::size_t>& rows,
                                           const fs::path& folder, const fs::path& tmpdir) {
  int answers[2];
  if (::pipe(answers) != 0) return {};
  ::fcntl(answers[0], F_SETFD, FD_CLOEXEC);
  // Everything the child needs is made before the fork: after it, only calls that are safe in
  // a copy of a threaded process.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter =
      std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  std::string numbers;
  for (std::size_t row : rows) numbers += std::to_string(row) + ",";
  std::vector<std::string> variables = {
      std::string(kRowsFolderVariable) + "=" + folder.string(),
      std::string(kRowsVariable) + "=" + numbers,
      std::string(kTmpdirVariable) + "=" + tmpdir.string(),
      std::string(kAnswersVariable) + "=" + std::to_string(answers[1])};
  for (char** v = environ; *v != nullptr; ++v) variables.emplace_back(*v);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  const char* argv[] = {"hostile_files_test", filter.c_str(), nullptr};
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);

  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(quiet, STDOUT_FILENO);
    if (::setgroups(1, &kSharedGroup) == 0 && ::setgid(kRunnerGroup) == 0 &&
        ::setuid(kRunner) == 0)
      ::execve("/proc/self/exe", const_cast<char* const*>(argv), envp.data());
    ::_exit(127);
  }
  ::close(quiet);
  ::close(answers[1]);
  std::string in;
  char block[4096];
  for (ssize_t got; (got = ::read(answers[0], block, sizeof block)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    in.append(block, static_cast<std::size_t>(got));
  }
  ::close(answers[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the runner's process did not finish well: " << status;
  std::vector<std::string> out;
  for (std::size_t start = 0, end; (end = in.find('\0', start)) != std::string::npos;
       start = end + 1)
    out.push_back(in.substr(start, end - start));
  return out;
}

// In the runner's process: runs the rows it was given and answers, each answer ending in '\0'.
void answer_as_runner(const std::function<std::string(std::size_t row, const fs::path& work)>& run) {
  const fs::path folder = std::getenv(kRowsFolderVariable);
  test::ScopedTmpdir tmpdir(std::getenv(kTmpdirVariable));
  const int fd = std::atoi(std::getenv(kAnswersVariable));
  std::string numbers = std::getenv(kRowsVariable);
  std::string out;
  std::size_t k = 0;
  for (std::size_t start = 0, end; (end = numbers.find(',', start)) != std::string::npos;
       start = end + 1)
    out += run(std::stoul(numbers.substr(start, end - start)), folder / std::to_string(++k)) + '\0';
  for (std::size_t at = 0; at < out.size();) {
    const ssize_t put = ::write(fd, out.data() + at, out.size() - at);
    if (put <= 0) break;
    at += static_cast<std::size_t>(put);
  }
}

// Writing over what a user already has keeps what the file is, as the desktop's own file library
// does: a read-only file is refused and stays as it was; a file with other names, another owner,
// or in a folder nobody may add to is written in place and keeps its links, owner and mode; a
// symbolic link keeps pointing where it did; and every name the file system accepts can be
// written. An in-place write that runs out of room leaves the old file whole.
TEST_F(HostileFilesTest, WritesKeepWhatTheFileIs) {
  const bool root = ::geteuid() == 0;
  const std::string long_ascii = std::string(251, 'n') + ".pdf";
  std::string long_cjk;
  for (int i = 0; i < 80; ++i) long_cjk += "\xE6\x96\x87";  // 文
  long_cjk += ".pdf";
  const std::string long_stem(255 - std::string("_page_001.png").size(), 's');

  auto compress_to = [](std::string name) {
    return [name](const fs::path& dir) {
      return error_of(compress_pdf_file((dir / "in.pdf").string(), (dir / name).string(), "lossless"));
    };
  };
  auto images_to = [](std::string name) {
    return [name](const fs::path& dir) {
      return error_of(build_pdf_from_images({(dir / "a.png").string()}, (dir / name).string()));
    };
  };
  auto export_as = [](std::string format, std::string stem = "doc") {
    return [format, stem](const fs::path& dir) {
      RecordingSink sink;
      return error_of(render_pdf_pages(sink, (dir / "doc.pdf").string(), (dir / "pages").string(),
                                       format, 72, stem));
    };
  };
  auto plugin_write_to = [](std::string name) {
    return [name](const fs::path& dir) {
      const std::string text = "written by the page\n";
      return error_of(write_file_safely(
          (dir / name).string(), {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
    };
  };
  // Every row has an input PDF, an image and a one-page document to export.
  auto inputs = [](const fs::path& dir) {
    write_text(dir / "in.pdf", text_pdf(2));
    test::write_bytes((dir / "a.png").string(), test::make_png(2, 2, 3, std::vector<int>(12, 90)));
    test::make_pdf((dir / "doc.pdf").string(), {{300, 200, ""}});
    fs::create_directory(dir / "pages");
  };
  auto old_file = [inputs](std::string name, mode_t mode) {
    return [inputs, name, mode](const fs::path& dir) {
      inputs(dir);
      fs::create_directories((dir / name).parent_path());
      put_old_file(dir / name, mode);
    };
  };
  auto keeps_pdf = [](std::string name, int pages) {
    return [name, pages](const fs::path& dir, const FileIdentity& before) {
      const FileIdentity after = identity(dir / name);
      EXPECT_EQ(strict_page_count(dir / name), pages);
      EXPECT_EQ(after.mode, before.mode);
      EXPECT_EQ(after.uid, before.uid);
      EXPECT_EQ(after.gid, before.gid);
      EXPECT_EQ(after.inode, before.inode) << "replaced, not written in place";
    };
  };

  struct Row {
    const char* name;
    std::function<void(const fs::path& dir)> prepare;
    // Run as root after the folder was handed to the runner; a row that has one runs only as root.
    std::function<void(const fs::path& dir)> as_root;
    std::function<std::string(const fs::path& dir)> run;  // the error, "" for a success
    std::string watched;                                  // the file the row is about
    std::string error;                                    // "" for a success
    // Checks a success, given the watched file as it was before the run.
    std::function<void(const fs::path& dir, const FileIdentity& before)> check;
  };
  const Row rows[] = {
      {"compress onto a read-only file", old_file("out.pdf", 0444), nullptr,
       compress_to("out.pdf"), "out.pdf", "Failed to save PDF: Permission denied", {}},
      {"images to PDF onto a read-only file", old_file("out.pdf", 0444), nullptr,
       images_to("out.pdf"), "out.pdf", "Failed to save PDF: Permission denied", {}},
      {"PNG export over a read-only page image", old_file("pages/doc_page_001.png", 0444), nullptr,
       export_as("png"), "pages/doc_page_001.png", "Failed to save page 1 as PNG: Permission denied", {}},
      {"JPEG export over a read-only page image", old_file("pages/doc_page_001.jpg", 0444), nullptr,
       export_as("jpg"), "pages/doc_page_001.jpg", "Failed to create file: Permission denied", {}},
      {"file plug-in write onto a read-only file", old_file("notes.txt", 0444), nullptr,
       plugin_write_to("notes.txt"), "notes.txt", "Permission denied", {}},
      {"compress over a writable file in a read-only folder", old_file("shut/out.pdf", 0644),
       [](const fs::path& dir) { ::chmod((dir / "shut").c_str(), 0555); }, compress_to("shut/out.pdf"),
       "shut/out.pdf", "", keeps_pdf("shut/out.pdf", 2)},
      {"JPEG export over a writable image in a read-only folder",
       old_file("pages/doc_page_001.jpg", 0644),
       [](const fs::path& dir) { ::chmod((dir / "pages").c_str(), 0555); }, export_as("jpg"),
       "pages/doc_page_001.jpg", "",
       [](const fs::path& dir, const FileIdentity& before) {
         const FileIdentity after = identity(dir / "pages/doc_page_001.jpg");
         EXPECT_TRUE(after.bytes.starts_with("\xFF\xD8\xFF"));
         EXPECT_EQ(after.inode, before.inode);
         EXPECT_EQ(names_in(dir / "pages"), std::vector<std::string>{"doc_page_001.jpg"});
       }},
      {"compress over another user's group-writable file", old_file("shared.pdf", 0664),
       [](const fs::path& dir) { ::chown((dir / "shared.pdf").c_str(), kOtherOwner, kSharedGroup); },
       compress_to("shared.pdf"), "shared.pdf", "", keeps_pdf("shared.pdf", 2)},
      {"file plug-in write over another user's group-writable file", old_file("shared.txt", 0664),
       [](const fs::path& dir) { ::chown((dir / "shared.txt").c_str(), kOtherOwner, kSharedGroup); },
       plugin_write_to("shared.txt"), "shared.txt", "",
       [](const fs::path& dir, const FileIdentity& before) {
         const FileIdentity after = identity(dir / "shared.txt");
         EXPECT_EQ(after.bytes, "written by the page\n");
         EXPECT_EQ(std::tie(after.uid, after.gid, after.mode), std::tie(before.uid, before.gid, before.mode));
       }},
      {"compress over a hard-linked file",
       [old_file](const fs::path& dir) {
         old_file("out.pdf", 0640)(dir);
         fs::create_hard_link(dir / "out.pdf", dir / "other-name.pdf");
       },
       nullptr, compress_to("out.pdf"), "out.pdf", "",
       [keeps_pdf](const fs::path& dir, const FileIdentity& before) {
         keeps_pdf("out.pdf", 2)(dir, before);
         EXPECT_EQ(identity(dir / "other-name.pdf").inode, before.inode);
         EXPECT_EQ(identity(dir / "out.pdf").links, 2u);
       }},
      {"in-place write to a hard-linked file running out of room as it goes in",
       [old_file](const fs::path& dir) {
         old_file("out.pdf", 0640)(dir);
         fs::create_hard_link(dir / "out.pdf", dir / "other-name.pdf");
       },
       nullptr,
       [](const fs::path& dir) -> std::string {
         auto output = SafeOutput::create((dir / "out.pdf").string());
         if (!output) return output.error();
         if (output->road() != SafeOutput::Road::kInPlace) return "not written in place";
         const std::string text(4000, 'x');
         if (auto written = output->write({reinterpret_cast<const std::uint8_t*>(text.data()),
                                           text.size()});
             !written)
           return written.error();
         FileSizeLimit limit(300);  // the old file's 24 bytes fit, the new 4000 do not
         return error_of(output->commit());
       },
       "out.pdf", "File too large", {}},
      {"compress through a symbolic link",
       [old_file](const fs::path& dir) {
         old_file("real.pdf", 0600)(dir);
         fs::create_symlink("real.pdf", dir / "link.pdf");
       },
       nullptr, compress_to("link.pdf"), "link.pdf", "",
       [](const fs::path& dir, const FileIdentity&) {
         EXPECT_TRUE(fs::is_symlink(dir / "link.pdf"));
         EXPECT_EQ(fs::read_symlink(dir / "link.pdf"), fs::path("real.pdf"));
         EXPECT_EQ(strict_page_count(dir / "real.pdf"), 2);
         EXPECT_EQ(fs::status(dir / "real.pdf").permissions(), static_cast<fs::perms>(0600));
       }},
      {"compress to a 255-byte name", inputs, nullptr, compress_to(long_ascii), long_ascii, "",
       [long_ascii](const fs::path& dir, const FileIdentity&) {
         EXPECT_EQ(strict_page_count(dir / long_ascii), 2);
       }},
      {"images to PDF over a file with a 244-byte name of 80 CJK characters",
       old_file(long_cjk, 0644), nullptr, images_to(long_cjk), long_cjk, "",
       [long_cjk](const fs::path& dir, const FileIdentity&) {
         EXPECT_EQ(strict_page_count(dir / long_cjk), 1);
       }},
      {"PNG export to a 255-byte page image name", inputs, nullptr, export_as("png", long_stem),
       "pages/" + long_stem + "_page_001.png", "",
       [long_stem](const fs::path& dir, const FileIdentity&) {
         EXPECT_TRUE(identity(dir / "pages" / (long_stem + "_page_001.png")).bytes.starts_with("\x89PNG"));
       }},
  };

  if (std::getenv(kRowsFolderVariable) != nullptr) {
    return answer_as_runner(
        [&rows](std::size_t row, const fs::path& work) { return rows[row].run(work); });
  }

  std::vector<std::size_t> running;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    if (rows[i].as_root && !root) {
      std::printf("skipped without root: %s\n", rows[i].name);
      continue;
    }
    running.push_back(i);
  }
  if (root) {
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    hand_over(tmp.path());
  }
  std::vector<fs::path> folders;
  std::vector<FileIdentity> before;
  std::vector<std::vector<std::string>> present;
  for (std::size_t row : running) {
    const fs::path work = dir.path() / std::to_string(folders.size() + 1);
    fs::create_directory(work);
    rows[row].prepare(work);
    if (root) hand_over(work);
    if (rows[row].as_root) rows[row].as_root(work);
    folders.push_back(work);
    before.push_back(identity(work / rows[row].watched));
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(work))
      files.push_back(entry.path().string());
    present.push_back(files);
  }
  std::vector<std::string> errors;
  if (root) {
    errors = answers_of_runner(running, dir.path(), tmp.path());
  } else {
    for (std::size_t i = 0; i < running.size(); ++i) errors.push_back(rows[running[i]].run(folders[i]));
  }
  ASSERT_EQ(errors.size(), running.size());

  for (std::size_t i = 0; i < running.size(); ++i) {
    const Row& row = rows[running[i]];
    SCOPED_TRACE(row.name);
    const fs::path& work = folders[i];
    ::chmod((work / "shut").c_str(), 0755);
    ::chmod((work / "pages").c_str(), 0755);
    if (row.error.empty()) {
      EXPECT_EQ(errors[i], "");
      if (errors[i].empty() && row.check) row.check(work, before[i]);
    } else {
      EXPECT_EQ(errors[i], row.error);
      const FileIdentity after = identity(work / row.watched);
      EXPECT_EQ(after.bytes, before[i].bytes);
      EXPECT_EQ(std::tie(after.mode, after.inode), std::tie(before[i].mode, before[i].inode));
      if (fs::exists(work / "other-name.pdf")) {
        EXPECT_EQ(read_text(work / "other-name.pdf"), before[i].bytes);
      }
    }
    for (const auto& entry : fs::recursive_directory_iterator(work)) {
      const bool new_output = entry.path() == work / row.watched;
      EXPECT_TRUE(new_output || std::find(present[i].begin(), present[i].end(),
                                          entry.path().string()) != present[i].end())
          << "left behind: " << entry.path();
    }
  }
  for (const auto& entry : fs::directory_iterator(tmp.path()))
    ADD_FAILURE() << "left in the temporary folder: " << entry.path();
}

// A page as readers show it: its box and rotation, inherited or its own, and whether the
// font its text uses is among its resources.
struct PageLook {
  int width = 0;
  int height = 0;
  int rotate = 0;
  bool font = false;
  bool operator==(const PageLook&) const = default;
};
std::ostream& operator<<(std::ostream& out, const PageLook& look) {
  out << look.width << "x" << look.height;
  if (look.rotate != 0) out << " rotated " << look.rotate;
  return out << (look.font ? " with F1" : "");
}
PageLook look_of(QPDFObjectHandle page) {
  QPDFPageObjectHelper helper(page);
  const QPDFObjectHandle::Rectangle box = helper.getMediaBox().getArrayAsRectangle();
  PageLook look{static_cast<int>(box.urx - box.llx), static_cast<int>(box.ury - box.lly)};
  QPDFObjectHandle rotate = helper.getAttribute("/Rotate", false);
  if (rotate.isInteger()) look.rotate = rotate.getIntValueAsInt();
  QPDFObjectHandle resources = helper.getAttribute("/Resources", false);
  QPDFObjectHandle fonts = resources.isDictionary() ? resources.getKey("/Font") : resources;
  look.font = fonts.isDictionary() && fonts.hasKey("/F1");
  return look;
}

// Counts the pages below `node` of a written tree, and the nodes on the way; notes every node
// whose /Count says otherwise.
int count_pages_below(QPDFObjectHandle node, int& nodes, std::vector<std::string>& wrong,
                      int depth = 0) {
  if (depth > 16) {
    wrong.push_back("a tree deeper than 16 nodes");
    return 0;
  }
  ++nodes;
  int pages = 0;
  QPDFObjectHandle kids = node.getKey("/Kids");
  for (int i = 0; i < kids.getArrayNItems(); ++i) {
    QPDFObjectHandle kid = kids.getArrayItem(i);
    pages += kid.getKey("/Kids").isArray() ? count_pages_below(kid, nodes, wrong, depth + 1) : 1;
  }
  QPDFObjectHandle count = node.getKey("/Count");
  if (!count.isInteger() || count.getIntValue() != pages)
    wrong.push_back(node.unparse() + " counts " + count.unparse() + " for " +
                    std::to_string(pages));
  return pages;
}

// Page trees that viewers walk although they are damaged: the new file holds, in order and each
// once, the pages a walk of the tree reaches, under /Count values every reader agrees with. Its
// pages look as they did, and "maximum" finds every one of them to strip annotations from.
TEST_F(HostileFilesTest, DamagedPageTreesCompressIntoThePagesTheyReach) {
  // Object 1 is the catalog, 2 the text every page draws, 3 the root of the tree, unless the
  // catalog names another; a row gives objects 3, 4...
  const auto page = [](int width, int parent = 3, const std::string& more = "") {
    return "<< /Type /Page /Parent " + std::to_string(parent) + " 0 R /MediaBox [0 0 " +
           std::to_string(width) + " 200] /Contents 2 0 R " + more + " >>";
  };
  const auto node = [](const std::string& kids, int count, const std::string& more = "") {
    return "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " " + more +
           " >>";
  };
  // A page, then a chain of nodes far deeper than any real tree with another page at its end.
  const auto deep_chain = [&](int depth) {
    std::vector<std::string> objects = {node("4 0 R 5 0 R", 2), page(101)};
    for (int i = 0; i < depth; ++i)
      objects.push_back("<< /Type /Pages /Parent " + std::to_string(i == 0 ? 3 : 4 + i) +
                        " 0 R /Kids [" + std::to_string(6 + i) + " 0 R] /Count 1 >>");
    objects.push_back(page(102, 4 + depth));
    return objects;
  };
  const std::string annotation = "/Annots [<< /Type /Annot /Subtype /Text /Rect [0 0 9 9] >>]";
  const std::string font_resources =
      "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";
  const PageLook w101{101, 200}, w102{102, 200};
  struct Row {
    std::string name;
    std::vector<std::string> objects;
    std::vector<PageLook> pages;  // none: refused with `error`
    int nodes = 1;  // page-tree nodes in the new file: a damaged tree is rebuilt flat
    std::string catalog_pages = "3 0 R";
    std::string error = {};
  };
  const Row rows[] = {
      {"/Count above the pages there are", {node("4 0 R 5 0 R", 3), page(101), page(102)},
       {w101, w102}},
      {"/Count below the pages there are", {node("4 0 R 5 0 R", 1), page(101), page(102)},
       {w101, w102}},
      {"a node's /Count wrong under a right root",
       {node("6 0 R 5 0 R", 2), page(101, 6), page(102), node("4 0 R", 5, "/Parent 3 0 R")},
       {w101, w102}},
      {"the root among its own kids", {node("4 0 R 3 0 R 5 0 R", 2), page(101), page(102)},
       {w101, w102}},
      {"a loop between two nodes below the root",
       {node("4 0 R 6 0 R", 2), page(101, 3, annotation), page(102, 7, annotation),
        node("7 0 R", 1, "/Parent 3 0 R"), node("6 0 R 5 0 R 3 0 R", 1, "/Parent 6 0 R")},
       {w101, w102}},
      {"kids that do not exist", {node("4 0 R 9 0 R null 5 0 R", 4), page(101), page(102)},
       {w101, w102}},
      {"kids that are not pages",
       {node("4 0 R 7 (page) 2 0 R 6 0 R 7 0 R 8 0 R 5 0 R", 7), page(101), page(102),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /Pages /Parent 3 0 R /Count 1 >>",
        "<< /Type /Pages /Parent 3 0 R /Kids 4 0 R /Count 1 >>"},
       {w101, w102}},
      {"a page too deeply nested to parse",
       {node("4 0 R 5 0 R", 2), page(101, 3, "/Resources " + nested_600_deep()), page(102)},
       {w102}},
      {"the same page twice", {node("4 0 R 5 0 R 4 0 R", 3), page(101), page(102)}, {w101, w102}},
      {"a page written into the kids",
       {node("4 0 R << /Type /Page /MediaBox [0 0 103 200] /Contents 2 0 R " + annotation +
                 " >> 5 0 R",
             3),
        page(101), page(102)},
       {w101, {103, 200}, w102}},
      {"a page with kids of its own",
       {node("4 0 R 5 0 R", 2), page(101, 3, "/Kids [4 0 R 5 0 R]"), page(102)}, {w101, w102}},
      {"entries inherited from a node of a broken tree",
       {node("4 0 R 6 0 R", 5), page(101), "<< /Type /Page /Parent 6 0 R /Contents 2 0 R >>",
        node("5 0 R 7 0 R 3 0 R", 2,
             "/Parent 3 0 R /MediaBox [0 0 300 400] /Rotate 90 " + font_resources),
        page(107, 6)},
       {w101, {300, 400, 90, true}, {107, 200, 90, true}}},
      {"the catalog naming the first page", {node("4 0 R 5 0 R", 2), page(101), page(102)},
       {w101, w102}, 1, "4 0 R"},
      {"a sound tree with a node below the root, kept",
       {node("4 0 R 6 0 R", 2), page(101), "<< /Type /Page /Parent 6 0 R /Contents 2 0 R >>",
        node("5 0 R", 1, "/Parent 3 0 R /MediaBox [0 0 300 400] /Rotate 90")},
       {w101, {300, 400, 90}}, 2},
      {"a chain of nodes deeper than the walk goes", deep_chain(100000), {w101}},
      {"no readable page", {node("9 0 R 7 (page) 2 0 R 4 0 R", 4), node("", 0, "/Parent 3 0 R")},
       {}, 1, "3 0 R", "Failed to load PDF: the document has no readable pages"},
  };

  int number = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path work = dir.path() / std::to_string(++number);
    fs::create_directory(work);
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages " + row.catalog_pages + " >>",
                                        long_text_stream()};
    objects.insert(objects.end(), row.objects.begin(), row.objects.end());
    write_text(work / "in.pdf", classic_pdf(objects));

    auto result =
        compress_pdf_file((work / "in.pdf").string(), (work / "out.pdf").string(), "maximum");
    if (row.pages.empty()) {
      EXPECT_EQ(error_of(result), row.error);
      EXPECT_FALSE(fs::exists(work / "out.pdf"));
      continue;
    }
    if (!result || result->compressed_size >= result->original_size) {
      ADD_FAILURE() << (result ? "the input was kept" : result.error());
      continue;
    }

    QPDF strict;
    strict.setAttemptRecovery(false);
    strict.setSuppressWarnings(true);
    strict.processFile((work / "out.pdf").c_str());
    std::vector<PageLook> looks;
    for (const QPDFObjectHandle& page : strict.getAllPages()) {
      looks.push_back(look_of(page));
      EXPECT_FALSE(QPDFObjectHandle(page).hasKey("/Annots"));
    }
    EXPECT_EQ(looks, row.pages);
    int nodes = 0;
    std::vector<std::string> wrong;
    const int counted = count_pages_below(strict.getRoot().getKey("/Pages"), nodes, wrong);
    EXPECT_EQ(counted, static_cast<int>(row.pages.size()));
    EXPECT_EQ(wrong, std::vector<std::string>());
    EXPECT_EQ(nodes, row.nodes);
    EXPECT_FALSE(strict.anyWarnings());

    // Page export, which reads through Poppler, renders the same pages: at 72 dpi a point is a
    // pixel.
    auto images = render_pdf_pages(sink, (work / "out.pdf").string(), (work / "pages").string(),
                                   "png", 72, std::nullopt);
    std::vector<std::string> sizes, expected_sizes;
    for (const PageImage& image : images.value_or(std::vector<PageImage>()))
      sizes.push_back(std::to_string(image.width) + "x" + std::to_string(image.height));
    for (const PageLook& look : row.pages) {
      const bool turned = look.rotate % 180 != 0;
      expected_sizes.push_back(std::to_string(turned ? look.height : look.width) + "x" +
                               std::to_string(turned ? look.width : look.height));
    }
    EXPECT_TRUE(images) << images.error();
    EXPECT_EQ(sizes, expected_sizes);
  }
}

// Pages up to A0 export at 300 dpi in either format, whole and where they belong; the crafted
// pages past the cap are refused before any bitmap is made, and leave no file.
TEST_F(HostileFilesTest, LargePagesExportAndOversizedPagesAreRefused) {
  // A0, with a black 100 pt square whose lower left corner is at (1950, 20) pt.
  test::make_pdf(dir.file("a0.pdf"), {{2384, 3370, "0 0 0 rg 1950 20 100 100 re f"}});
  test::make_pdf(dir.file("30000pt.pdf"), {{30000, 30000, ""}});
  test::make_pdf(dir.file("7600pt.pdf"), {{7600, 7600, ""}});
  const auto refusal = [](const std::string& size) {
    return "Failed to render page 1: the page would be " + size +
           " pixels, more than the 268435456 pixels a page may have; choose a lower resolution";
  };
  struct Row {
    const char* input;
    const char* format;
    std::uint32_t dpi;
    std::string file_name;  // empty when refused
    std::string error;
  } rows[] = {
      {"a0.pdf", "png", 300, "a0_page_001.png", ""},
      {"a0.pdf", "jpg", 300, "a0_page_001.jpg", ""},
      {"30000pt.pdf", "png", 72, "", refusal("30000x30000")},
      {"7600pt.pdf", "jpg", 300, "", refusal("31666x31666")},
  };
  // At 300 dpi a point is 4.1666665 pixels (300 / 72 in single precision).
  constexpr int kWidth = 9933, kHeight = 14041;
  const double scale = 300.0 / 72.0;
  const double square = 100 * scale;
  const double white_mean = 255.0 * (1.0 - square * square / (double{kWidth} * kHeight));
  int number = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.input) + " " + row.format);
    const fs::path out = dir.path() / ("out" + std::to_string(++number));
    auto pages =
        render_pdf_pages(sink, dir.file(row.input), out.string(), row.format, row.dpi, std::nullopt);
    std::vector<std::string> left;
    std::error_code no_folder;
    for (const auto& entry : fs::directory_iterator(out, no_folder))
      left.push_back(entry.path().filename().string());
    if (row.file_name.empty()) {
      ASSERT_FALSE(pages);
      EXPECT_EQ(pages.error(), row.error);
      EXPECT_TRUE(left.empty());
      continue;
    }
    ASSERT_TRUE(pages) << pages.error();
    ASSERT_EQ(pages->size(), 1u);
    const PageImage& page = pages->front();
    EXPECT_EQ(page.width, static_cast<std::uint32_t>(kWidth));
    EXPECT_EQ(page.height, static_cast<std::uint32_t>(kHeight));
    EXPECT_EQ(page.file_name, row.file_name);
    EXPECT_EQ(page.file_path, (out / row.file_name).string());
    EXPECT_EQ(left, std::vector<std::string>{row.file_name});
    const test::Size header = test::image_size(page.file_path);
    EXPECT_EQ(header.width, kWidth);
    EXPECT_EQ(header.height, kHeight);
    // Decoded to the last row: black only inside the square, white everywhere else.
    const test::BandStats stats = test::first_band_stats(page.file_path);
    EXPECT_EQ(stats.min, 0);
    EXPECT_GE(stats.min_x, static_cast<int>(1950 * scale));
    EXPECT_LE(stats.min_x, static_cast<int>(2050 * scale));
    EXPECT_GE(stats.min_y, static_cast<int>((3370 - 120) * scale));
    EXPECT_LE(stats.min_y, static_cast<int>((3370 - 20) * scale));
    EXPECT_NEAR(stats.mean, white_mean, 0.05);
  }
  for (const auto& entry : fs::directory_iterator(tmp.path()))
    ADD_FAILURE() << "left in the temporary folder: " << entry.path();
}

}  // namespace
}  // namespace folvane
