// What a built application holds; private to the shell.
#pragma once

#include <map>
#include <string>

#include "shell/application.h"
#include "shell/automation.h"
#include "shell/image_resource.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;

namespace folvane {

struct Application::State final : ShellHost {
  AppContext app_context;
  std::vector<std::unique_ptr<Plugin>> plugins;
  // The shell's own areas (event, image, window, app, path), called like plug-ins.
  std::vector<std::unique_ptr<Plugin>> core_areas;
  StartupHook setup;
  CommandHandler handler;

  bool automation = false;
  std::unique_ptr<AutomationTarget> automation_target;  // the view WebDriver sessions drive
  WebKitWebContext* web_context = nullptr;
  std::map<WebKitWebView*, std::string> views;  // open web views and their window labels
  WebKitWebView* main_view = nullptr;

  std::uint32_t resource_ids = 0;
  std::map<std::uint32_t, ImageResource> images;

  void dispatch(Invocation call);

  // ShellHost
  const AppContext& context() const override { return app_context; }
  WebKitWebView* view_of(std::string_view label) const override;
  std::vector<std::string> window_labels() const override;
  void emit(std::string_view label, std::string_view event, std::string_view payload_json) override;
  std::uint32_t next_resource_id() override { return ++resource_ids; }
  ImageResource* image(std::uint32_t rid) override;
  std::uint32_t add_image(ImageResource image) override;
};

}  // namespace folvane
