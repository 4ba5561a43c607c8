/*
 * Turns a selected command and its call into one coroutine task that answers the call once. The
 * six file commands share file_command. It reads the arguments through the command's reader and
 * rejects with the reader's message on the first failure. It then frees the request body, runs the
 * CommandWork function on the blocking pool, and either rejects with a failure text or resolves
 * with the serialized result. show_item_in_folder skips the pool and calls its work on the task
 * itself. The two page-rendering commands copy the call's emitter first, so each page's progress
 * reaches every window while the job runs.
 */
#include "commands/command_tasks.h"

#include <utility>

#include "commands/call_timing.h"
#include "commands/command_arguments.h"
#include "commands/wire_reader.h"
#include "commands/wire_writer.h"
#include "convert/convert.h"
#include "support/json_string.h"

namespace folvane {
namespace {

// Hands each page's progress to every window as "convert-progress".
class EventProgressSink final : public ProgressSink {
 public:
  // The emitter may be empty; convert_progress then drops the progress without sending anything.
  explicit EventProgressSink(EventEmitter emit) : emit_(std::move(emit)) {}
  void convert_progress(const ConvertProgress& progress) override {
    if (emit_) emit_("convert-progress", serialize_convert_progress(progress));
  }

 private:
  EventEmitter emit_;
};

// The call's arguments read by `read`; a body that is no JSON at all fails on the first argument.
template <class Read>
auto read_arguments(const Invocation& call, const CommandEntry& entry, Read read)
    -> decltype(read(std::declval<const wire::ArgumentObject&>())) {
  // A raw-body call does not parse call.arguments; it reads through ArgumentObject::raw_body()
  // instead.
  if (call.raw_body) return read(wire::ArgumentObject::raw_body());
  auto parsed = wire::ArgumentObject::parse(call.arguments);
  // A body that fails to parse is reported against the command's first argument key. front()
  // relies on every table row having at least one argument, which all seven do.
  if (!parsed)
    return std::unexpected(wire::argument_error_text(
        entry.name, entry.arguments.front().key, {wire::ArgumentFailure::Kind::invalid, parsed.error()}));
  return read(*parsed);
}

// The common road of the six file commands: read, run `job` on the blocking pool, reply.
template <class Read, class Job, class Write>
Task file_command(Invocation call, CommandId id, Read read, Job job, Write write) {
  const CommandEntry& entry = command_entry(id);
  auto args = read_arguments(call, entry, read);
  if (!args) {
    call.reply.reject_json(json_string(args.error()));
    co_return;
  }
  FOLVANE_TIMING_MARK("arguments decoded");
  // The body (a document is several times its size as JSON) is no longer needed.
  std::string().swap(call.arguments);
  std::string().swap(call.bytes);

  // Made outside the co_await expression: GCC 12 mishandles temporaries inside one.
  auto handle = Runtime::global().spawn_blocking(
      [job = std::move(job), a = std::move(*args)]() mutable {
        FOLVANE_TIMING_MARK("work started");
        auto result = job(std::move(a));
        FOLVANE_TIMING_MARK("work ended");
        return result;
      });
  // There are three outcomes. If the job did not complete, the reply is the row's prefix plus the
  // pool's error text, for example "Compression task failed: " followed by that text. If the work
  // returned an error, that message is rejected as is, with no prefix. Otherwise the result is
  // written.
  auto joined = co_await handle;
  if (!joined) {
    call.reply.reject_json(json_string(std::string(entry.failure_prefix) + joined.error().to_string()));
  } else if (!*joined) {
    call.reply.reject_json(json_string(joined->error()));
  } else {
    // The writer runs back on the task after the join, not on the pool.
    std::string reply = write(**joined);
    FOLVANE_TIMING_MARK("reply encoded");
    call.reply.resolve_json(std::move(reply));
  }
}

// No pool job is made here, which matches the empty failure prefix in this command's table row.
Task show_item_in_folder(Invocation call, const CommandWork& work) {
  const CommandEntry& entry = command_entry(CommandId::show_item_in_folder);
  auto args = read_arguments(call, entry, read_show_item_in_folder_arguments);
  if (!args) {
    call.reply.reject_json(json_string(args.error()));
    co_return;
  }
  // A failure becomes "Failed to open explorer: " followed by the system's text; a success replies
  // with JSON null.
  if (auto started = work.show_item_in_folder(args->path); !started)
    call.reply.reject_json(json_string("Failed to open explorer: " + started.error()));
  else
    call.reply.resolve_json("null");
}

std::string write_pages(const std::vector<PageImage>& pages) { return encode_page_list(pages); }

}  // namespace

// Every CommandId has a case that returns its task, so the end of the switch is reached by no
// listed id.
Task run_command_task(CommandId id, Invocation call, const CommandWork& work) {
  switch (id) {
    case CommandId::compress_pdf:
      return file_command(
          std::move(call), id, read_compress_pdf_arguments,
          [&work](CompressPdfArguments a) { return work.compress_pdf(a.input_path, a.output_path, a.preset); },
          serialize_compress_result);
    case CommandId::compress_pdf_bytes:
      return file_command(
          std::move(call), id, read_compress_pdf_bytes_arguments,
          [&work](CompressPdfBytesArguments a) { return work.compress_pdf_bytes(a.data, a.preset); },
          serialize_compress_bytes_result);
    case CommandId::images_to_pdf:
      return file_command(
          std::move(call), id, read_images_to_pdf_arguments,
          [&work](ImagesToPdfArguments a) { return work.images_to_pdf(a.image_paths, a.output_path); },
          serialize_images_to_pdf_result);
    case CommandId::images_to_pdf_bytes:
      return file_command(
          std::move(call), id, read_images_to_pdf_bytes_arguments,
          [&work](ImagesToPdfBytesArguments a) {
            return work.images_to_pdf_bytes(std::move(a.images), a.output_path);
          },
          serialize_images_to_pdf_result);
    case CommandId::pdf_to_images: {
      // The emitter is copied before `call` is moved into file_command, so the capture does not
      // depend on the moved-from Invocation.
      EventEmitter emit = call.emit_to_all;
      return file_command(
          std::move(call), id, read_pdf_to_images_arguments,
          [&work, emit](PdfToImagesArguments a) {
            // The sink lives only for one job on the pool thread. Its emitter may be called from
            // any thread, because delivery happens on the main thread.
            EventProgressSink sink(emit);
            return work.pdf_to_images(sink, a.input_path, a.output_dir, a.format, a.dpi);
          },
          write_pages);
    }
    case CommandId::pdf_to_images_bytes: {
      EventEmitter emit = call.emit_to_all;
      return file_command(
          std::move(call), id, read_pdf_to_images_bytes_arguments,
          [&work, emit](PdfToImagesBytesArguments a) {
            EventProgressSink sink(emit);
            return work.pdf_to_images_bytes(sink, a.data, a.output_dir, a.format, a.dpi, a.filename);
          },
          write_pages);
    }
    case CommandId::show_item_in_folder:
      return show_item_in_folder(std::move(call), work);
  }
  std::unreachable();
}

}  // namespace folvane
