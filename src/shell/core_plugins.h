// The shell's core areas the page may call: events, images, window queries, the application's
// details and path helpers. Each lives in a file of its own.
#pragma once

#include <atomic>
#include <cstdint>

#include "shell/plugin.h"

namespace folvane {

class EventPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "event"; }
  void invoke(std::string_view command, Invocation call, ShellHost& host) override;

 private:
  std::uint32_t next_listener_ = 1;
};

class ImagePlugin final : public Plugin {
 public:
  std::string_view name() const override { return "image"; }
  void invoke(std::string_view command, Invocation call, ShellHost& host) override;
};

class WindowPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "window"; }
  void invoke(std::string_view command, Invocation call, ShellHost& host) override;
};

class AppPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "app"; }
  void invoke(std::string_view command, Invocation call, ShellHost& host) override;
};

class PathPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "path"; }
  void invoke(std::string_view command, Invocation call, ShellHost& host) override;
};

}  // namespace folvane
