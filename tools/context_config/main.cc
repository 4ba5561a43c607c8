// folvane-context-config CONFIG.json ROOT OUT.cc
// Writes the built-in configuration records (builtin_configuration()) from the configuration
// file; ROOT is the folder the file's icon paths are relative to. Unknown keys are refused so a
// misspelt setting fails the build instead of silently keeping its default.
#include <simdjson.h>
#include <vips/vips8>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

std::string cxx_string(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);  // octal: never swallows a following digit
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string text(element e, std::string_view where) {
  if (e.type() != element_type::STRING) throw std::runtime_error(std::string(where) + ": expected a text");
  return std::string(std::string_view(e));
}

std::string number(element e, std::string_view where) {
  if (!e.is_number()) throw std::runtime_error(std::string(where) + ": expected a number");
  std::ostringstream s;
  s << double(e);
  return s.str();
}

std::string boolean(element e, std::string_view where) {
  if (e.type() != element_type::BOOL) throw std::runtime_error(std::string(where) + ": expected true or false");
  return bool(e) ? "true" : "false";
}

std::string optional_text(element e, std::string_view where) {
  return e.is_null() ? "std::nullopt" : cxx_string(text(e, where));
}

// JSON key → how to write it as an assignment to `target`.
using Writer = std::function<std::string(element, std::string_view)>;

Writer assign(std::string member, std::string (*convert)(element, std::string_view)) {
  return [member, convert](element e, std::string_view where) {
    return "  " + member + " = " + convert(e, where) + ";\n";
  };
}
Writer assign_text(std::string member) {
  return [member](element e, std::string_view where) {
    return "  " + member + " = " + cxx_string(text(e, where)) + ";\n";
  };
}

std::string write_object(element object, std::string_view where,
                         const std::map<std::string, Writer, std::less<>>& writers) {
  if (object.type() != element_type::OBJECT)
    throw std::runtime_error(std::string(where) + ": expected an object");
  std::string code;
  for (auto [key, value] : simdjson::dom::object(object)) {
    const auto it = writers.find(key);
    const std::string path = std::string(where) + "." + std::string(key);
    if (it == writers.end()) throw std::runtime_error(path + ": unknown setting");
    code += it->second(value, path);
  }
  return code;
}

std::string window_code(element window, std::string_view where) {
  static const std::map<std::string, Writer, std::less<>> writers = [] {
    std::map<std::string, Writer, std::less<>> w;
    for (const char* key : {"label", "title", "url"}) w[key] = assign_text(std::string("w.") + key);
    const std::pair<const char*, const char*> numbers[] = {
        {"width", "width"}, {"height", "height"}, {"minWidth", "min_width"},
        {"minHeight", "min_height"}, {"maxWidth", "max_width"}, {"maxHeight", "max_height"},
        {"x", "x"}, {"y", "y"}};
    for (auto [key, member] : numbers) w[key] = assign(std::string("w.") + member, number);
    const std::pair<const char*, const char*> flags[] = {
        {"create", "create"}, {"resizable", "resizable"}, {"maximizable", "maximizable"},
        {"minimizable", "minimizable"}, {"closable", "closable"}, {"focus", "focus"},
        {"visible", "visible"}, {"decorations", "decorations"}, {"shadow", "shadow"},
        {"center", "center"}, {"fullscreen", "fullscreen"}, {"maximized", "maximized"},
        {"transparent", "transparent"}, {"alwaysOnTop", "always_on_top"},
        {"alwaysOnBottom", "always_on_bottom"}, {"visibleOnAllWorkspaces", "visible_on_all_workspaces"},
        {"contentProtected", "content_protected"}, {"skipTaskbar", "skip_taskbar"},
        {"dragDropEnabled", "drag_drop_enabled"}, {"incognito", "incognito"},
        {"zoomHotkeysEnabled", "zoom_hotkeys_enabled"}, {"javascriptDisabled", "javascript_disabled"}};
    for (auto [key, member] : flags) w[key] = assign(std::string("w.") + member, boolean);
    return w;
  }();
  return "  {\n  WindowSettings w;\n" + write_object(window, where, writers) +
         "  c.windows.push_back(std::move(w));\n  }\n";
}

std::string security_code(element security, std::string_view where) {
  std::map<std::string, Writer, std::less<>> writers{
      {"csp", assign("c.security.csp", optional_text)},
      {"devCsp", assign("c.security.dev_csp", optional_text)},
      {"freezePrototype", assign("c.security.freeze_prototype", boolean)},
      {"dangerousDisableCspModification",
       assign("c.security.dangerous_disable_csp_modification", boolean)},
      {"globalScriptObject", assign("c.security.global_script_object", boolean)},
      {"pattern",
       [](element e, std::string_view at) {
         const std::string p = text(e, at);
         if (p != "direct" && p != "isolation") throw std::runtime_error(std::string(at) + ": unknown pattern");
         return "  c.security.pattern = PagePattern::" + p + ";\n";
       }},
      {"headers",
       [](element e, std::string_view at) {
         std::string code;
         if (e.is_null()) return code;
         for (auto [name, value] : simdjson::dom::object(e))
           code += "  c.security.headers.emplace_back(" + cxx_string(name) + ", " +
                   cxx_string(text(value, at)) + ");\n";
         return code;
       }},
      {"assetProtocol",
       [](element e, std::string_view at) {
         std::map<std::string, Writer, std::less<>> inner{
             {"enable", assign("c.security.asset_protocol_enabled", boolean)},
             {"scope", [](element scope, std::string_view at2) {
                std::string code;
                for (element entry : simdjson::dom::array(scope))
                  code += "  c.security.asset_protocol_scope.push_back(" + cxx_string(text(entry, at2)) + ");\n";
                return code;
              }}};
         return write_object(e, at, inner);
       }}};
  return write_object(security, where, writers);
}

std::string icon_code(const std::string& path) {
  vips::VImage image = vips::VImage::new_from_file(path.c_str(), vips::VImage::option()->set("access", "sequential"));
  image = image.colourspace(VIPS_INTERPRETATION_sRGB).cast(VIPS_FORMAT_UCHAR);
  if (!image.has_alpha()) image = image.bandjoin_const({255});
  if (image.bands() != 4) throw std::runtime_error(path + ": expected an RGB or RGBA image");
  std::size_t size = 0;
  auto* pixels = static_cast<unsigned char*>(image.write_to_memory(&size));
  std::string code = "constexpr std::uint8_t kWindowIcon[] = {";
  for (std::size_t i = 0; i < size; ++i) code += (i % 16 ? " " : "\n    ") + std::to_string(pixels[i]) + ",";
  g_free(pixels);
  code += "\n};\nconstexpr std::uint32_t kWindowIconWidth = " + std::to_string(image.width()) +
          ";\nconstexpr std::uint32_t kWindowIconHeight = " + std::to_string(image.height()) + ";\n";
  return code;
}

std::string generate(const std::string& config_path, const std::string& root) {
  simdjson::dom::parser parser;
  element doc = parser.load(config_path);
  std::string body;
  std::string icon_path;
  std::map<std::string, Writer, std::less<>> top{
      {"productName", assign_text("c.product_name")},
      {"version", assign_text("c.version")},
      {"identifier", assign_text("c.identifier")},
      {"mainBinaryName", assign("c.main_binary_name", optional_text)},
      {"package", [](element e, std::string_view at) {
         return write_object(e, at, {{"authors", assign_text("c.authors")},
                                     {"description", assign_text("c.description")}});
       }},
      {"build", [](element e, std::string_view at) {
         return write_object(e, at, {{"devUrl", assign_text("c.dev_url")},
                                     {"frontendDist", assign_text("c.frontend_dist")}});
       }},
      {"app", [](element e, std::string_view at) {
         return write_object(e, at, {{"windows", [](element list, std::string_view at2) {
                                        std::string code;
                                        for (element w : simdjson::dom::array(list)) code += window_code(w, at2);
                                        return code;
                                      }},
                                     {"security", security_code}});
       }},
      {"bundle", [&icon_path](element e, std::string_view at) {
         return write_object(e, at, {{"icon", [](element list, std::string_view at2) {
                                        std::string code;
                                        for (element icon : simdjson::dom::array(list))
                                          code += "  c.bundle_icons.push_back(" + cxx_string(text(icon, at2)) + ");\n";
                                        return code;
                                      }},
                                     {"windowIcon", [&icon_path](element icon, std::string_view at2) {
                                        icon_path = text(icon, at2);
                                        return std::string();
                                      }}});
       }},
      {"plugins", [](element e, std::string_view) {
         std::string code;
         for (auto [name, settings] : simdjson::dom::object(e))
           code += "  c.plugins.emplace_back(" + cxx_string(name) + ", " +
                   cxx_string(simdjson::minify(settings)) + ");\n";
         return code;
       }}};
  body = write_object(doc, "configuration", top);
  if (icon_path.empty()) throw std::runtime_error("configuration.bundle.windowIcon is missing");

  return "// Generated by folvane-context-config from " + config_path +
         ". Do not edit.\n#include <cstdint>\n\n#include \"context/configuration_source.h\"\n\n"
         "namespace folvane {\nnamespace {\n\n" +
         icon_code(root + "/" + icon_path) +
         "\n}  // namespace\n\nConfigurationSource builtin_configuration() {\n"
         "  ConfigurationSource c;\n" +
         body +
         "  c.default_window_icon = {kWindowIconWidth, kWindowIconHeight, kWindowIcon};\n"
         "  return c;\n}\n\n}  // namespace folvane\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: folvane-context-config CONFIG.json ROOT OUT.cc\n");
    return 2;
  }
  if (VIPS_INIT(argv[0])) {
    std::fprintf(stderr, "folvane-context-config: cannot start libvips\n");
    return 1;
  }
  try {
    const std::string code = generate(argv[1], argv[2]);
    std::ofstream out(argv[3], std::ios::binary);
    out << code;
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[3]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "folvane-context-config: %s\n", e.what());
    return 1;
  }
  return 0;
}
