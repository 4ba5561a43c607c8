/*
 * Shows the page's dialogs natively: file choosers and message boxes asked for through invoke, and
 * the page's own alert() and confirm(). Each dialog is shown without waiting. The pending
 * invocation, or a reference to the script dialog, goes to the dialog's response handler, which
 * answers the page, frees what it was given and destroys the dialog. The parent window is the
 * calling view's toplevel when the view has one.
 */
#include "shell/dialog_plugin.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/plugin_arguments.h"
#include "support/json_string.h"

namespace folvane {
namespace {

void on_message_response(GtkDialog* message, gint response, gpointer data) {
  auto* dialog = static_cast<WebKitScriptDialog*>(data);
  // Only OK confirms; Cancel or closing the dialog leaves the page's confirm() false.
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM)
    webkit_script_dialog_confirm_set_confirmed(dialog, response == GTK_RESPONSE_OK);
  webkit_script_dialog_close(dialog);
  // Releases the reference taken when the dialog was shown.
  webkit_script_dialog_unref(dialog);
  gtk_widget_destroy(GTK_WIDGET(message));
}

gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer) {
  const auto type = webkit_script_dialog_get_dialog_type(dialog);
  // Other kinds, such as prompt(), get FALSE, which leaves them to WebKit's default handling.
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;

  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkWindow* parent = gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
  const bool confirm = type == WEBKIT_SCRIPT_DIALOG_CONFIRM;
  // The page's text is passed through "%s" so it is never read as a format string.
  GtkWidget* message = gtk_message_dialog_new(
      parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      confirm ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO, confirm ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK,
      "%s", webkit_script_dialog_get_message(dialog));
  // The message box takes the title of the window the view is in.
  if (parent) gtk_window_set_title(GTK_WINDOW(message), gtk_window_get_title(parent));
  // Pressing Enter then confirms.
  if (confirm) gtk_dialog_set_default_response(GTK_DIALOG(message), GTK_RESPONSE_OK);
  // The page waits until the dialog is closed; answer when the user does.
  g_signal_connect(message, "response", G_CALLBACK(on_message_response), webkit_script_dialog_ref(dialog));
  gtk_widget_show(message);
  // TRUE tells WebKit the dialog is handled; the page gets its answer later from
  // on_message_response.
  return TRUE;
}

GtkWindow* parent_of(ShellHost& host, const Invocation& call) {
  WebKitWebView* view = host.view_of(call.window_label);
  // Null when the label names no open view or the view is not in a window; the dialog then has no
  // parent.
  if (!view) return nullptr;
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  return gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
}

// "*.[pP][dD][fF]": extensions match whatever their case.
std::string any_case_pattern(std::string_view extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    const char lower = g_ascii_tolower(c), upper = g_ascii_toupper(c);
    if (lower == upper) {
      // Glob metacharacters are put in brackets so they match literally: "a?" becomes "*.[aA][?]".
      // Digits and non-ASCII bytes have no case and are copied as they are.
      if (c == '[' || c == ']' || c == '*' || c == '?') pattern += '[', pattern += c, pattern += ']';
      else pattern += c;
    } else {
      pattern += '[', pattern += lower, pattern += upper, pattern += ']';
    }
  }
  return pattern;
}

void add_filters(GtkFileChooser* chooser, wire::JsonValue options) {
  auto filters = member_of(options, "filters");
  if (!filters || filters->kind != wire::JsonKind::array) return;
  // Each filter is {name, extensions}. One without an extensions array is skipped, but one whose
  // extensions hold no string is still added, with no patterns.
  wire::for_each_element(*filters, [&](wire::JsonValue f) {
    auto name = member_of(f, "name");
    auto extensions = member_of(f, "extensions");
    if (!extensions || extensions->kind != wire::JsonKind::array) return true;
    GtkFileFilter* filter = gtk_file_filter_new();
    if (name && name->kind == wire::JsonKind::string)
      gtk_file_filter_set_name(filter, wire::decode_string(name->text).c_str());
    wire::for_each_element(*extensions, [&](wire::JsonValue e) {
      if (e.kind != wire::JsonKind::string) return true;
      const std::string ext = wire::decode_string(e.text);
      // "*" stays a match-all pattern, and "tar.gz" becomes "*.[tT][aA][rR].[gG][zZ]".
      gtk_file_filter_add_pattern(filter, ext == "*" ? "*" : any_case_pattern(ext).c_str());
      return true;
    });
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
    return true;
  });
}

std::string text_member(std::optional<wire::JsonValue> options, std::string_view key) {
  if (!options) return {};
  auto v = member_of(*options, key);
  return v && v->kind == wire::JsonKind::string ? wire::decode_string(v->text) : std::string();
}

bool flag_member(std::optional<wire::JsonValue> options, std::string_view key) {
  if (!options) return false;
  auto v = member_of(*options, key);
  // The raw JSON text is compared, so only a literal true counts; the string "true" or the number
  // 1 gives false.
  return v && v->text == "true";
}

void set_default_path(GtkFileChooser* chooser, const std::string& path, bool saving) {
  if (path.empty()) return;
  if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  char* dir = g_path_get_dirname(path.c_str());
  char* base = g_path_get_basename(path.c_str());
  // g_path_get_dirname gives "." for a bare name like "out.csv", and the chooser's folder is then
  // left alone.
  if (std::string_view(dir) != "." ) gtk_file_chooser_set_current_folder(chooser, dir);
  // Saving fills in the base name even for a file that does not exist yet; opening preselects the
  // path only when it exists. For example, "/tmp/out.csv" while saving opens /tmp with out.csv
  // filled in.
  if (saving)
    gtk_file_chooser_set_current_name(chooser, base);
  else if (g_file_test(path.c_str(), G_FILE_TEST_EXISTS))
    gtk_file_chooser_set_filename(chooser, path.c_str());
  g_free(dir);
  g_free(base);
}

// Carries the invocation from run_chooser to on_chooser_response, which takes ownership of it and
// frees it.
struct ChooserCall {
  Invocation call;
  bool multiple;
};

void on_chooser_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<ChooserCall> pending(static_cast<ChooserCall*>(data));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // Cancelling or closing the chooser answers null.
  std::string reply = "null";
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    std::vector<std::string> paths;
    for (GSList* n = names; n; n = n->next) {
      paths.emplace_back(static_cast<char*>(n->data));
      // Each name and the list itself belong to the caller, so they are freed here after copying.
      g_free(n->data);
    }
    g_slist_free(names);
    if (pending->multiple) {
      reply = "[";
      // reply.size() > 1 means an element already follows "[", so ["/a","/b"] gets its comma. With
      // multiple set, the answer is an array even for a single path.
      for (const auto& p : paths) reply += (reply.size() > 1 ? "," : "") + json_string(p);
      reply += "]";
    } else if (!paths.empty()) {
      // A single-choice accept that returns no filename still answers null.
      reply = json_string(paths.front());
    }
  }
  pending->call.reply.resolve_json(std::move(reply));
  // GtkFileChooserNative is not a widget, so the reference from gtk_file_chooser_native_new is
  // released here.
  g_object_unref(dialog);
}

void run_chooser(std::string_view command, Invocation call, ShellHost& host) {
  auto args = PluginArguments::parse(call, command);
  if (!args) return call.reply.reject_json(json_string(args.error()));
  const auto options = args->value("options");
  const bool saving = command == "save";
  // Saving ignores directory and multiple, so a save dialog answers with one path or null.
  const bool directory = !saving && flag_member(options, "directory");
  const bool multiple = !saving && flag_member(options, "multiple");
  std::string title = text_member(options, "title");
  const GtkFileChooserAction action = saving      ? GTK_FILE_CHOOSER_ACTION_SAVE
                                      : directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                  : GTK_FILE_CHOOSER_ACTION_OPEN;
  if (title.empty()) title = saving ? "Save File" : directory ? "Select Folder" : "Open File";
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title.c_str(), parent_of(host, call), action,
                                                             saving ? "_Save" : "_Open", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, saving);
  gtk_file_chooser_set_create_folders(chooser, TRUE);
  if (options && !directory) add_filters(chooser, *options);
  set_default_path(chooser, text_member(options, "defaultPath"), saving);
  // Ownership passes to the response handler; the page gets its answer only when the user closes
  // the chooser.
  auto* pending = new ChooserCall{std::move(call), multiple};
  g_signal_connect(dialog, "response", G_CALLBACK(on_chooser_response), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

struct MessageCall {
  Invocation call;
  bool answers_with_choice;
};

void on_message_box_response(GtkDialog* d, gint response, gpointer data) {
  std::unique_ptr<MessageCall> pending(static_cast<MessageCall*>(data));
  // Only Yes or OK count as yes, so closing the window makes ask and confirm answer false; message
  // answers null whatever happens.
  const bool yes = response == GTK_RESPONSE_YES || response == GTK_RESPONSE_OK;
  pending->call.reply.resolve_json(pending->answers_with_choice ? (yes ? "true" : "false") : "null");
  gtk_widget_destroy(GTK_WIDGET(d));
}

void run_message(std::string_view command, Invocation call, ShellHost& host) {
  auto args = PluginArguments::parse(call, command);
  if (!args) return call.reply.reject_json(json_string(args.error()));
  auto message = args->text("message");
  if (!message) return call.reply.reject_json(json_string(message.error()));
  // A title or kind that is absent or cannot be read as text falls back to "" or "info".
  const std::string title = args->optional_text("title").value_or(std::nullopt).value_or("");
  const std::string kind = args->optional_text("kind").value_or(std::nullopt).value_or("info");
  const bool choice = command != "message";
  // Unless kind is error or warning, ask and confirm show a question icon, even when kind is
  // "info".
  const GtkMessageType type = kind == "error"     ? GTK_MESSAGE_ERROR
                              : kind == "warning" ? GTK_MESSAGE_WARNING
                              : choice            ? GTK_MESSAGE_QUESTION
                                                  : GTK_MESSAGE_INFO;
  GtkWidget* dialog = gtk_message_dialog_new(
      parent_of(host, call), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
      GTK_BUTTONS_NONE, "%s", message->c_str());
  if (!title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  auto label = [&](const char* key, const char* fallback) {
    auto v = args->optional_text(key);
    // A custom label is used only when it is present and readable as text; otherwise the mnemonic
    // default applies.
    return v && *v ? **v : std::string(fallback);
  };
  if (command == "ask") {
    // The negative button is added first, so the affirmative one comes after it.
    gtk_dialog_add_button(GTK_DIALOG(dialog), label("noButtonLabel", "_No").c_str(), GTK_RESPONSE_NO);
    gtk_dialog_add_button(GTK_DIALOG(dialog), label("yesButtonLabel", "_Yes").c_str(), GTK_RESPONSE_YES);
  } else if (command == "confirm") {
    gtk_dialog_add_button(GTK_DIALOG(dialog), label("cancelButtonLabel", "_Cancel").c_str(), GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(dialog), label("okButtonLabel", "_OK").c_str(), GTK_RESPONSE_OK);
  } else {
    gtk_dialog_add_button(GTK_DIALOG(dialog), label("okButtonLabel", "_OK").c_str(), GTK_RESPONSE_OK);
  }
  // Ownership passes to on_message_box_response, which frees it.
  auto* pending = new MessageCall{std::move(call), choice};
  g_signal_connect(dialog, "response", G_CALLBACK(on_message_box_response), pending);
  gtk_widget_show(dialog);
}

}  // namespace

void DialogPlugin::invoke(std::string_view command, Invocation call, ShellHost& host) {
  if (command == "open" || command == "save") return run_chooser(command, std::move(call), host);
  if (command == "message" || command == "ask" || command == "confirm")
    return run_message(command, std::move(call), host);
  // Any other command gets the not-implemented reply.
  reply_not_implemented(call);
}

void DialogPlugin::attach(WebKitWebView* view) {
  // Connected for each view with no user data, because on_script_dialog finds the parent from the
  // view itself.
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), nullptr);
}

}  // namespace folvane
