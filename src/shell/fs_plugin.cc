/*
 * Serves the page's file commands: whole-file reads and writes, rename, exists, mkdir, directory
 * listing, line-by-line reading, and descriptor-style open, read, write and close. invoke draws
 * any resource id on the calling thread, then moves the whole call into a job on the blocking
 * pool, where the arguments are parsed and the reply is sent. Open descriptors and line readers
 * live in a shared Files table keyed by resource id, guarded by its mutex and held by shared_ptr.
 * open and read_text_file_lines must run first to create the id that the later commands name.
 */
#include "shell/fs_plugin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>

#include "commands/runtime.h"
#include "shell/plugin_arguments.h"
#include "support/file_descriptor.h"
#include "support/json_string.h"
#include "support/regular_file.h"
#include "support/safe_output.h"

namespace folvane {
namespace {

namespace fs = std::filesystem;

// Formats an errno value as the system's text followed by the number, e.g. ENOENT gives "No such
// file or directory (os error 2)".
std::string os_error(int code) { return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")"; }

std::string failure(std::string_view what, const std::string& path, int code) {
  return std::string(what) + " at path: " + path + " with error: " + os_error(code);
}

// Owns a raw descriptor and closes it on destruction unless fd was set to -1. Copying is deleted
// so only one owner closes it.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::expected<std::string, std::string> read_whole(const std::string& path) {
  // A FIFO or a device would be waited on or read without end.
  struct stat st {};
  auto opened = open_regular_file(path, &st);
  if (!opened) return std::unexpected("failed to open file at path: " + path + " with error: " + opened.error());
  const FileDescriptor file = std::move(*opened);
  std::string out;
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  // Reading stops with EFBIG once the data reach the stat size plus kReadGrowthLimit. This keeps a
  // file that keeps growing during the read from filling memory. The check runs before each read,
  // so the last chunk may overshoot the limit by up to 64 KiB before the next pass rejects it.
  const std::uint64_t limit = static_cast<std::uint64_t>(st.st_size) + kReadGrowthLimit;
  char chunk[1 << 16];
  for (;;) {
    if (out.size() >= limit) return std::unexpected(failure("failed to read file", path, EFBIG));
    const ssize_t n = ::read(file.get(), chunk, sizeof chunk);
    // An interrupted read is retried. A zero return means end of file and ends the loop.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(failure("failed to read file", path, errno));
    if (n == 0) break;
    out.append(chunk, static_cast<std::size_t>(n));
  }
  return out;
}

// Loops because write may accept only part of the buffer. Each pass drops what was written, and
// EINTR retries the same remainder.
std::expected<void, std::string> write_all(int fd, std::string_view data, const std::string& path) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(failure("failed to write file", path, errno));
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::expected<void, std::string> write_whole(const std::string& path, std::string_view data, bool append) {
  if (!append) {
    // A new whole file replaces the old one only once it is complete and on disk.
    auto written = write_file_safely(path, {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
    if (!written) return std::unexpected("failed to write file at path: " + path + " with error: " + written.error());
    return {};
  }
  // Appends go straight to the existing file, which is created with mode 0644 if missing. O_APPEND
  // places every write at the current end.
  Fd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_APPEND, 0644));
  if (file.fd < 0) return std::unexpected(failure("failed to open file", path, errno));
  if (auto written = write_all(file.fd, data, path); !written) return written;
  // The descriptor is taken out of Fd before closing, so the destructor does not close it a second
  // time. A close failure is reported as a write failure, since close can report an earlier write
  // error.
  if (::close(std::exchange(file.fd, -1)) != 0) return std::unexpected(failure("failed to write file", path, errno));
  return {};
}

}  // namespace

// Every queued job copies the shared_ptr to this table. The table therefore stays alive while any
// job still runs, even after the plugin is gone.
struct FsPlugin::Files {
  struct LineReader {
    std::ifstream in;
  };
  std::mutex mutex;
  std::map<std::uint32_t, std::shared_ptr<Fd>> open;
  std::map<std::uint32_t, std::shared_ptr<LineReader>> lines;
};

FsPlugin::FsPlugin() : files_(std::make_shared<Files>()) {}
FsPlugin::~FsPlugin() = default;

void FsPlugin::invoke(std::string_view command, Invocation call, ShellHost& host) {
  const std::string cmd(command);
  // Resource ids come from the host, on this (main) thread.
  const std::uint32_t rid = (cmd == "open" || cmd == "read_text_file_lines") ? host.next_resource_id() : 0;
  // The call is moved into the job, so invoke returns at once and the reply is sent from the pool
  // thread.
  auto job = [cmd, rid, files = files_, call = std::move(call)]() mutable {
    auto args = PluginArguments::parse(call, cmd);
    if (!args) return call.reply.reject_json(json_string(args.error()));
    auto reject = [&](const std::string& text) { call.reply.reject_json(json_string(text)); };

    if (cmd == "read_file" || cmd == "read_text_file") {
      auto path = args->path("path");
      if (!path) return reject(path.error());
      auto content = read_whole(*path);
      if (!content) return reject(content.error());
      if (cmd == "read_file") return call.reply.resolve_bytes(std::move(*content));
      return call.reply.resolve_json(json_string(*content));
    }
    if (cmd == "write_file" || cmd == "write_text_file") {
      auto path = args->path("path");
      if (!path) return reject(path.error());
      bool append = false;
      // Only a literal true in options.append turns appending on. Any other value, or no options
      // at all, replaces the whole file.
      if (auto options = args->value("options"))
        if (auto a = member_of(*options, "append")) append = a->text == "true";
      std::expected<void, std::string> written;
      // A raw-body call carries its data as bytes beside the JSON arguments. Otherwise
      // write_text_file reads a string and write_file reads a byte array from the arguments.
      if (call.raw_body) {
        written = write_whole(*path, call.bytes, append);
      } else if (cmd == "write_text_file") {
        auto text = args->text("data");
        if (!text) return reject(text.error());
        written = write_whole(*path, *text, append);
      } else {
        auto data = args->bytes("data");
        if (!data) return reject(data.error());
        written = write_whole(*path, {reinterpret_cast<const char*>(data->data()), data->size()}, append);
      }
      if (!written) return reject(written.error());
      return call.reply.resolve_json("null");
    }
    if (cmd == "rename") {
      auto from = args->path("oldPath");
      if (!from) return reject(from.error());
      auto to = args->path("newPath");
      if (!to) return reject(to.error());
      if (::rename(from->c_str(), to->c_str()) != 0)
        return reject("failed to rename old path: " + *from + " to new path: " + *to + " with error: " + os_error(errno));
      return call.reply.resolve_json("null");
    }
    if (cmd == "exists") {
      auto path = args->path("path");
      if (!path) return reject(path.error());
      struct stat st {};
      // lstat checks the link itself, so a dangling symlink counts as existing. Any stat failure,
      // not only a missing path, answers false.
      return call.reply.resolve_json(::lstat(path->c_str(), &st) == 0 ? "true" : "false");
    }
    if (cmd == "mkdir") {
      auto path = args->path("path");
      if (!path) return reject(path.error());
      bool recursive = false;
      if (auto options = args->value("options"))
        if (auto r = member_of(*options, "recursive")) recursive = r->text == "true";
      std::error_code ec;
      // create_directories also creates missing parents and does not fail when the directory
      // already exists. The plain branch calls mkdir with mode 0755, which reports EEXIST in that
      // case.
      if (recursive)
        fs::create_directories(*path, ec);
      else if (::mkdir(path->c_str(), 0755) != 0)
        ec = std::error_code(errno, std::generic_category());
      if (ec) return reject(failure("failed to create directory", *path, ec.value()));
      return call.reply.resolve_json("null");
    }
    if (cmd == "read_dir") {
      auto path = args->path("path");
      if (!path) return reject(path.error());
      std::error_code ec;
      fs::directory_iterator it(*path, ec);
      if (ec) return reject(failure("failed to read directory", *path, ec.value()));
      std::string out = "[";
      // The answer is a JSON array of objects, e.g. a directory holding only a.txt gives
      // [{"name":"a.txt","isDirectory":false,"isFile":true,"isSymlink":false}]. A type query that
      // fails reads as false. The iterator never yields . or ..
      for (const auto& entry : it) {
        // A comma precedes every entry except the first; the first is recognised by out still
        // holding only the opening bracket.
        if (out.size() > 1) out += ',';
        std::error_code e;
        out += "{\"name\":";
        wire::append_json_string(out, entry.path().filename().string());
        out += ",\"isDirectory\":" + std::string(entry.is_directory(e) ? "true" : "false");
        out += ",\"isFile\":" + std::string(entry.is_regular_file(e) ? "true" : "false");
        out += ",\"isSymlink\":" + std::string(entry.is_symlink(e) ? "true" : "false") + "}";
      }
      return call.reply.resolve_json(out + "]");
    }
    if (cmd == "read_text_file_lines") {
      auto path = args->path("path");
      if (!path) return reject(path.error());
      auto reader = std::make_shared<Files::LineReader>();
      reader->in.open(*path, std::ios::binary);
      // ifstream does not report errno itself. The code uses whatever errno the failed open left
      // behind, falling back to ENOENT when that is zero.
      if (!reader->in) return reject(failure("failed to open file", *path, errno ? errno : ENOENT));
      // The lock is taken only to store the reader; the file is opened before it.
      std::lock_guard lock(files->mutex);
      files->lines[rid] = std::move(reader);
      return call.reply.resolve_json(std::to_string(rid));
    }
    if (cmd == "read_text_file_lines_next") {
      auto id = args->u32("rid");
      if (!id) return reject(id.error());
      std::shared_ptr<Files::LineReader> reader;
      {
        std::lock_guard lock(files->mutex);
        if (auto it = files->lines.find(*id); it != files->lines.end()) reader = it->second;
      }
      if (!reader) return reject("resource id " + std::to_string(*id) + " is invalid");
      std::string line;
      // At end of input the reader is erased, so [null,true] is the last answer. A later call with
      // the same id is rejected as invalid.
      if (!std::getline(reader->in, line)) {
        std::lock_guard lock(files->mutex);
        files->lines.erase(*id);
        return call.reply.resolve_json("[null,true]");
      }
      // getline splits on \n. Dropping a trailing \r makes CRLF files read like LF files.
      if (line.ends_with('\r')) line.pop_back();
      return call.reply.resolve_json("[" + json_string(line) + ",false]");
    }
    if (cmd == "open") {
      auto path = args->path("path");
      if (!path) return reject(path.error());
      bool read = true, write = false, append = false, truncate = false, create = false, create_new = false;
      if (auto options = args->value("options")) {
        auto on = [&](std::string_view k, bool& flag) {
          if (auto v = member_of(*options, k)) flag = v->text == "true";
        };
        on("read", read), on("write", write), on("append", append), on("truncate", truncate);
        on("create", create), on("createNew", create_new);
      }
      // The file opens read-only unless write or append is set; then it opens read-write when read
      // is also set. E.g. {write:true} alone keeps read's default of true and gives O_RDWR, while
      // {read:false, write:true} gives O_WRONLY.
      int flags = O_CLOEXEC | ((write || append) ? (read ? O_RDWR : O_WRONLY) : O_RDONLY);
      if (append) flags |= O_APPEND;
      if (truncate) flags |= O_TRUNC;
      if (create) flags |= O_CREAT;
      // createNew adds O_EXCL, so the open fails with EEXIST when the file already exists.
      if (create_new) flags |= O_CREAT | O_EXCL;
      auto fd = std::make_shared<Fd>(::open(path->c_str(), flags, 0644));
      if (fd->fd < 0) return reject(failure("failed to open file", *path, errno));
      std::lock_guard lock(files->mutex);
      files->open[rid] = std::move(fd);
      return call.reply.resolve_json(std::to_string(rid));
    }
    if (cmd == "write" || cmd == "read" || cmd == "close") {
      auto id = args->u32("rid");
      if (!id) return reject(id.error());
      std::shared_ptr<Fd> fd;
      {
        std::lock_guard lock(files->mutex);
        if (auto it = files->open.find(*id); it != files->open.end()) fd = it->second;
        // close erases the entry under the lock, but the local shared_ptr keeps the descriptor
        // open until this job ends. A job already reading or writing through it holds its own
        // copy.
        if (cmd == "close") files->open.erase(*id);
      }
      if (!fd) return reject("resource id " + std::to_string(*id) + " is invalid");
      if (cmd == "close") return call.reply.resolve_json("null");
      if (cmd == "write") {
        std::string data;
        if (call.raw_body) {
          data = std::move(call.bytes);
        } else {
          auto bytes = args->bytes("data");
          if (!bytes) return reject(bytes.error());
          data.assign(bytes->begin(), bytes->end());
        }
        if (auto w = write_all(fd->fd, data, "resource " + std::to_string(*id)); !w) return reject(w.error());
        // The answer is the full data size, because write_all only succeeds once every byte is
        // written.
        return call.reply.resolve_json(std::to_string(data.size()));
      }
      auto len = args->u32("len");
      if (!len) return reject(len.error());
      // A single read fills a buffer of len bytes and may return fewer. The reply is trimmed to
      // the count, so an empty answer means end of file (or len 0).
      std::string data(*len, '\0');
      ssize_t n;
      do n = ::read(fd->fd, data.data(), data.size());
      while (n < 0 && errno == EINTR);
      if (n < 0) return reject("failed to read resource " + std::to_string(*id) + ": " + os_error(errno));
      data.resize(static_cast<std::size_t>(n));
      return call.reply.resolve_bytes(std::move(data));
    }
    reply_not_implemented(call);
  };
  // The handle is dropped: the reply is the job's only output (a job that panics drops its
  // call, which the channel answers with a failure).
  Runtime::global().spawn_blocking(std::move(job));
}

}  // namespace folvane
