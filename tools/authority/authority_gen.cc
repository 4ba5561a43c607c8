// folvane-authority-gen MANIFEST_DIR CAPABILITY OUTPUT
//
// Resolves the window's capability against the shell's permission manifests and writes the
// result, with the manifests themselves, as C++ data (the program carries no resolver).
//
// Manifest source (one JSON file per manifest):
//   key             "core:window", "fs" ...
//   commands        each gets "allow-<name>" and "deny-<name>", underscores as hyphens
//   default         identifiers of the default set
//   permissions     explicit entries {identifier, allow, deny, scope: {allow, deny}}; an
//                   entry replaces the generated one of the same identifier
//   sets            {identifier, permissions}
//   scope_targets   {name, paths}: folders named by the file-system plug-in. Each gives
//                   scope-<name> (the folders), scope-<name>-index (and their entries),
//                   scope-<name>-recursive (and everything below), and the sets
//                   allow-<name>-{read,write,meta}[-recursive] joining a group permission
//                   (read-all, write-all, read-meta) with the index or recursive scope.
// Capability: identifier, windows, webviews, remote (must be empty: local pages only), and
// permissions: "manifest:identifier" or {identifier, allow, deny} with inline scope entries.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <cstdlib>
#include <string>
#include <vector>

#include <simdjson.h>

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct Scope {
  bool present = false;
  std::vector<Fields> allow;
  std::vector<Fields> deny;
};

struct Permission {
  std::string identifier;
  std::vector<std::string> allow;
  std::vector<std::string> deny;
  Scope scope;
};

struct Manifest {
  std::string key;
  std::vector<std::string> default_set;
  std::map<std::string, Permission> permissions;
  std::map<std::string, std::vector<std::string>> sets;
};

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "folvane-authority-gen: %s\n", message.c_str());
  std::exit(1);
}

std::vector<std::string> strings(simdjson::dom::element value, const std::string& where) {
  std::vector<std::string> out;
  simdjson::dom::array array;
  if (value.get(array)) die(where + ": expected an array of strings");
  for (auto item : array) {
    std::string_view text;
    if (item.get(text)) die(where + ": expected a string");
    out.emplace_back(text);
  }
  return out;
}

std::vector<std::string> optional_strings(simdjson::dom::object object, const char* key,
                                          const std::string& where) {
  simdjson::dom::element value;
  if (object[key].get(value)) return {};
  return strings(value, where + "." + key);
}

std::vector<Fields> scope_entries(simdjson::dom::object object, const char* key,
                                  const std::string& where) {
  std::vector<Fields> out;
  simdjson::dom::array array;
  if (object[key].get(array)) return out;
  for (auto item : array) {
    simdjson::dom::object entry;
    if (item.get(entry)) die(where + ": a scope entry must be an object");
    Fields fields;
    for (auto [name, value] : entry) {
      std::string_view text;
      if (value.get(text)) die(where + ": scope values must be strings");
      fields.emplace_back(std::string(name), std::string(text));
    }
    out.push_back(std::move(fields));
  }
  return out;
}

std::string hyphenated(std::string name) {
  for (char& c : name)
    if (c == '_') c = '-';
  return name;
}

Manifest load_manifest(simdjson::dom::parser& parser, const std::filesystem::path& file) {
  const std::string where = file.filename().string();
  simdjson::dom::object root;
  if (parser.load(file.string()).get(root)) die(where + ": not a JSON object");
  Manifest m;
  std::string_view key;
  if (root["key"].get(key)) die(where + ": no key");
  m.key = key;
  for (const std::string& command : optional_strings(root, "commands", where)) {
    m.permissions["allow-" + hyphenated(command)] = {"allow-" + hyphenated(command), {command}, {}, {}};
    m.permissions["deny-" + hyphenated(command)] = {"deny-" + hyphenated(command), {}, {command}, {}};
  }
  m.default_set = optional_strings(root, "default", where);

  simdjson::dom::array targets;
  if (!root["scope_targets"].get(targets)) {
    for (auto item : targets) {
      simdjson::dom::object target;
      std::string_view name;
      if (item.get(target) || target["name"].get(name)) die(where + ": bad scope target");
      std::vector<std::string> paths = strings(target["paths"], where + ".paths");
      const std::string t(name);
      auto scope = [&](const char* suffix, const char* below) {
        Permission p{"scope-" + t + suffix, {}, {}, {true, {}, {}}};
        for (const std::string& path : paths) {
          p.scope.allow.push_back({{"path", path}});
          if (*below) p.scope.allow.push_back({{"path", path + below}});
        }
        m.permissions[p.identifier] = p;
      };
      scope("", "");
      scope("-index", "/*");
      scope("-recursive", "/**");
      for (const char* kind : {"read", "write", "meta"}) {
        std::string group = std::string(kind) == "meta" ? "read-meta" : std::string(kind) + "-all";
        m.sets["allow-" + t + "-" + kind] = {group, "scope-" + t + "-index"};
        m.sets["allow-" + t + "-" + kind + "-recursive"] = {group, "scope-" + t + "-recursive"};
      }
    }
  }

  simdjson::dom::array permissions;
  if (!root["permissions"].get(permissions)) {
    for (auto item : permissions) {
      simdjson::dom::object entry;
      std::string_view id;
      if (item.get(entry) || entry["identifier"].get(id)) die(where + ": bad permission");
      Permission p{std::string(id), optional_strings(entry, "allow", where),
                   optional_strings(entry, "deny", where), {}};
      simdjson::dom::object scope;
      if (!entry["scope"].get(scope)) {
        p.scope.present = true;
        p.scope.allow = scope_entries(scope, "allow", where);
        p.scope.deny = scope_entries(scope, "deny", where);
      }
      m.permissions[p.identifier] = std::move(p);
    }
  }
  simdjson::dom::array sets;
  if (!root["sets"].get(sets)) {
    for (auto item : sets) {
      simdjson::dom::object entry;
      std::string_view id;
      if (item.get(entry) || entry["identifier"].get(id)) die(where + ": bad set");
      m.sets[std::string(id)] = strings(entry["permissions"], where + ".sets");
    }
  }
  return m;
}

struct Resolution {
  std::map<std::string, int> allowed;  // key → number of grant records
  std::map<std::string, int> denied;
  std::map<std::string, Scope> scopes;  // by plug-in
};

class Resolver {
 public:
  explicit Resolver(const std::map<std::string, Manifest>& manifests) : manifests_(manifests) {}

  // Applies "manifest:identifier", returning the permissions it expanded to.
  void reference(const std::string& qualified, const std::vector<Fields>& inline_allow,
                 const std::vector<Fields>& inline_deny) {
    auto colon = qualified.rfind(':');
    if (colon == std::string::npos) die("permission without a manifest: " + qualified);
    std::vector<const Permission*> reached;
    expand(qualified.substr(0, colon), qualified.substr(colon + 1), reached, 0);
    for (const Permission* p : reached) apply(*p);
    if (!inline_allow.empty() || !inline_deny.empty()) {
      if (reached.size() != 1 || !reached[0]->allow.empty() || !reached[0]->deny.empty())
        die("inline scope entries need a single permission without commands: " + qualified);
      Scope& scope = result.scopes[short_name(qualified.substr(0, colon))];
      scope.allow.insert(scope.allow.end(), inline_allow.begin(), inline_allow.end());
      scope.deny.insert(scope.deny.end(), inline_deny.begin(), inline_deny.end());
    }
  }

  Resolution result;

 private:
  static std::string short_name(const std::string& key) {
    return key.rfind("core:", 0) == 0 ? key.substr(5) : key;
  }

  void expand(const std::string& key, const std::string& id, std::vector<const Permission*>& out,
              int depth) {
    if (depth > 16) die("permission sets nest too deep at " + key + ":" + id);
    auto m = manifests_.find(key);
    if (m == manifests_.end()) die("no manifest " + key);
    auto member = [&](const std::string& name) {
      auto colon = name.rfind(':');
      if (colon == std::string::npos) {
        expand(key, name, out, depth + 1);
      } else {
        expand(name.substr(0, colon), name.substr(colon + 1), out, depth + 1);
      }
    };
    if (id == "default") {
      for (const std::string& name : m->second.default_set) member(name);
    } else if (auto set = m->second.sets.find(id); set != m->second.sets.end()) {
      for (const std::string& name : set->second) member(name);
    } else if (auto p = m->second.permissions.find(id); p != m->second.permissions.end()) {
      out.push_back(&p->second);
      owners_[&p->second] = key;
    } else {
      die("no permission " + key + ":" + id);
    }
  }

  void apply(const Permission& p) {
    const std::string name = short_name(owners_.at(&p));
    for (const std::string& command : p.allow) ++result.allowed["plugin:" + name + "|" + command];
    for (const std::string& command : p.deny) ++result.denied["plugin:" + name + "|" + command];
    if (p.scope.allow.empty() && p.scope.deny.empty()) return;
    if (!p.allow.empty() || !p.deny.empty())
      die("command-specific scopes are not supported: " + p.identifier);
    Scope& scope = result.scopes[name];
    scope.allow.insert(scope.allow.end(), p.scope.allow.begin(), p.scope.allow.end());
    scope.deny.insert(scope.deny.end(), p.scope.deny.begin(), p.scope.deny.end());
  }

  const std::map<std::string, Manifest>& manifests_;
  std::map<const Permission*, std::string> owners_;
};

// C++ output.
std::string literal(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

class Emitter {
 public:
  std::ostringstream body;

  std::string strings(const std::vector<std::string>& items) {
    if (items.empty()) return "{}";
    std::string name = "s" + std::to_string(counter_++);
    body << "constexpr std::string_view " << name << "[] = {";
    for (std::size_t i = 0; i < items.size(); ++i) body << (i ? ", " : "") << literal(items[i]);
    body << "};\n";
    return name;
  }

  std::string entries(const std::vector<Fields>& items) {
    if (items.empty()) return "{}";
    std::vector<std::string> field_names;
    for (const Fields& fields : items) {
      std::string name = "f" + std::to_string(counter_++);
      body << "constexpr ScopeField " << name << "[] = {";
      for (std::size_t i = 0; i < fields.size(); ++i)
        body << (i ? ", " : "") << "{" << literal(fields[i].first) << ", "
             << literal(fields[i].second) << "}";
      body << "};\n";
      field_names.push_back(name);
    }
    std::string name = "e" + std::to_string(counter_++);
    body << "constexpr ScopeEntry " << name << "[] = {";
    for (std::size_t i = 0; i < field_names.size(); ++i) body << (i ? ", " : "") << "{" << field_names[i] << "}";
    body << "};\n";
    return name;
  }

  std::string next_name(const char* prefix) { return prefix + std::to_string(counter_++); }

 private:
  int counter_ = 0;
};

std::string emit(const std::map<std::string, Manifest>& manifests, const Resolution& r,
                 const std::vector<std::string>& windows, const std::vector<std::string>& webviews) {
  Emitter e;
  std::vector<std::string> manifest_rows;
  for (const auto& [key, m] : manifests) {
    std::vector<std::string> rows;
    for (const auto& [id, p] : m.permissions) {
      std::string allow = e.strings(p.allow);
      std::string deny = e.strings(p.deny);
      std::string scope_allow = e.entries(p.scope.allow);
      std::string scope_deny = e.entries(p.scope.deny);
      rows.push_back("{" + literal(id) + ", " + allow + ", " + deny + ", " +
                     (p.scope.present ? "true" : "false") + ", " + scope_allow + ", " +
                     scope_deny + "}");
    }
    std::string permissions = "{}";
    if (!rows.empty()) {
      permissions = e.next_name("p");
      e.body << "constexpr PermissionEntry " << permissions << "[] = {\n";
      for (const std::string& row : rows) e.body << "    " << row << ",\n";
      e.body << "};\n";
    }
    std::vector<std::string> set_rows;
    for (const auto& [id, members] : m.sets)
      set_rows.push_back("{" + literal(id) + ", " + e.strings(members) + "}");
    std::string sets = "{}";
    if (!set_rows.empty()) {
      sets = e.next_name("t");
      e.body << "constexpr PermissionSet " << sets << "[] = {\n";
      for (const std::string& row : set_rows) e.body << "    " << row << ",\n";
      e.body << "};\n";
    }
    std::string default_set = e.strings(m.default_set);
    manifest_rows.push_back("{" + literal(key) + ", " + default_set + ", " + permissions + ", " +
                            sets + "}");
  }
  e.body << "constexpr PermissionManifest kManifests[] = {\n";
  for (const std::string& row : manifest_rows) e.body << "    " << row << ",\n";
  e.body << "};\n\n";

  int most = 1;
  for (const auto& [key, count] : r.allowed) most = std::max(most, count);
  for (const auto& [key, count] : r.denied) most = std::max(most, count);
  std::string window_list = e.strings(windows);
  std::string webview_list = e.strings(webviews);
  e.body << "// Every grant is alike (local pages, the capability's windows), so a command reached\n"
            "// n times takes the first n of these.\n"
            "constexpr GrantRecord kGrants[] = {\n";
  for (int i = 0; i < most; ++i)
    e.body << "    {{true, {}}, " << window_list << ", " << webview_list << ", std::nullopt},\n";
  e.body << "};\n";
  auto command_table = [&](const char* name, const std::map<std::string, int>& commands) {
    if (commands.empty()) return std::string("{}");
    e.body << "constexpr CommandGrants " << name << "[] = {\n";
    for (const auto& [key, count] : commands)
      e.body << "    {" << literal(key) << ", std::span<const GrantRecord>(kGrants, " << count
             << ")},\n";
    e.body << "};\n";
    return std::string(name);
  };
  std::string allowed = command_table("kAllowed", r.allowed);
  std::string denied = command_table("kDenied", r.denied);
  std::vector<std::string> scope_rows;
  for (const auto& [plugin, scope] : r.scopes)
    scope_rows.push_back("{" + literal(plugin) + ", " + e.entries(scope.allow) + ", " +
                         e.entries(scope.deny) + "}");
  std::string scopes = "{}";
  if (!scope_rows.empty()) {
    scopes = "kScopes";
    e.body << "constexpr GlobalScope kScopes[] = {\n";
    for (const std::string& row : scope_rows) e.body << "    " << row << ",\n";
    e.body << "};\n";
  }

  std::ostringstream out;
  out << "// Generated by folvane-authority-gen from config/manifests and config/capabilities.\n"
         "// Do not edit.\n"
         "#include <optional>\n#include <span>\n#include <string_view>\n\n"
         "#include \"context/authority_data.h\"\n#include \"context/manifests.h\"\n\n"
         "namespace folvane {\nnamespace {\n\n"
      << e.body.str()
      << "\n}  // namespace\n\n"
         "std::span<const PermissionManifest> permission_manifests() { return kManifests; }\n\n"
         "const ResolvedAuthority& resolved_authority() {\n"
         "  static constexpr ResolvedAuthority authority{"
      << allowed << ", " << denied << ", " << scopes
      << ", false};\n  return authority;\n}\n\n}  // namespace folvane\n";
  return out.str();
}

int run(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: folvane-authority-gen MANIFEST_DIR CAPABILITY OUTPUT\n");
    return 2;
  }
  simdjson::dom::parser parser;
  std::map<std::string, Manifest> manifests;  // key order
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  for (const auto& file : files) {
    Manifest m = load_manifest(parser, file);
    std::string key = m.key;
    if (!manifests.emplace(key, std::move(m)).second) die("two manifests for " + key);
  }

  simdjson::dom::object capability;
  if (parser.load(argv[2]).get(capability)) die(std::string(argv[2]) + ": not a JSON object");
  std::vector<std::string> windows = strings(capability["windows"], "capability.windows");
  std::vector<std::string> webviews = optional_strings(capability, "webviews", "capability");
  if (!optional_strings(capability, "remote", "capability").empty())
    die("capability: remote origins are not supported; the window shows local pages only");
  Resolver resolver(manifests);
  simdjson::dom::array permissions;
  if (capability["permissions"].get(permissions)) die("capability: no permissions");
  for (auto item : permissions) {
    std::string_view reference;
    if (!item.get(reference)) {
      resolver.reference(std::string(reference), {}, {});
      continue;
    }
    simdjson::dom::object entry;
    if (item.get(entry) || entry["identifier"].get(reference)) die("capability: bad permission");
    resolver.reference(std::string(reference), scope_entries(entry, "allow", "capability"),
                       scope_entries(entry, "deny", "capability"));
  }

  std::string text = emit(manifests, resolver.result, windows, webviews);
  std::ofstream out(argv[3], std::ios::binary);
  out << text;
  if (!out) die(std::string("cannot write ") + argv[3]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv); }
