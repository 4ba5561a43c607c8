#include "compress/page_tree.h"

#include <array>
#include <map>
#include <set>

#include "compress/pdf_values.h"

namespace folvane::compress {
namespace {

// Deeper than any real page tree; keeps a hostile one from exhausting the stack.
constexpr int kMaxTreeDepth = 256;

// What a page takes from the nearest node above it that has the entry.
constexpr std::array<const char*, 4> kInheritedKeys = {"/Resources", "/MediaBox", "/CropBox",
                                                       "/Rotate"};

enum class Kind { page, node, other };

Kind kind_of(QPDFObjectHandle dict) {
  const auto type = stored_name(dict.getKey("/Type"));
  if (type == "Page") return Kind::page;
  if (dict.getKey("/Kids").isArray()) return Kind::node;
  // Viewers take an untyped leaf for a page; a node without kids, or a font or any other
  // dictionary, shows nothing.
  if (!type && !dict.hasKey("/Kids")) return Kind::page;
  return Kind::other;
}

bool refers_to(QPDFObjectHandle reference, QPDFObjectHandle node) {
  return reference.isIndirect() && node.isIndirect() && reference.getObjGen() == node.getObjGen();
}

bool counts(QPDFObjectHandle node, std::size_t pages) {
  QPDFObjectHandle count = node.getKey("/Count");
  return count.isInteger() && count.getIntValue() >= 0 &&
         static_cast<unsigned long long>(count.getIntValue()) == pages;
}

// The entries pages inherit from the nodes walked so far below the root (the root keeps its
// own entries when a tree is rebuilt).
struct Inheritance {
  std::array<QPDFObjectHandle, kInheritedKeys.size()> values;
  std::array<QPDFObjGen, kInheritedKeys.size()> from;

  Inheritance below(QPDFObjectHandle node) const {
    Inheritance next = *this;
    for (std::size_t k = 0; k < kInheritedKeys.size(); ++k) {
      if (!node.hasKey(kInheritedKeys[k])) continue;
      next.values[k] = node.getKey(kInheritedKeys[k]);
      next.from[k] = node.isIndirect() ? node.getObjGen() : QPDFObjGen();
    }
    return next;
  }

  std::vector<InheritedEntry> missing_from(QPDFObjectHandle page) const {
    std::vector<InheritedEntry> missing;
    for (std::size_t k = 0; k < kInheritedKeys.size(); ++k) {
      if (values[k].isInitialized() && !page.hasKey(kInheritedKeys[k]))
        missing.push_back({kInheritedKeys[k], values[k], from[k]});
    }
    return missing;
  }
};

class Walker {
 public:
  explicit Walker(PageTree& tree) : tree_(tree) {}

  void saw(QPDFObjectHandle node) {
    if (node.isIndirect()) seen_.insert(node.getObjGen());
  }

  // Walks the kids of `node`; gives the number of pages reached below it.
  std::size_t walk(QPDFObjectHandle node, int depth, const Inheritance& inheritance) {
    QPDFObjectHandle kids = node.getKey("/Kids");
    std::size_t reached = 0;
    const int n = kids.getArrayNItems();
    for (int i = 0; i < n; ++i) {
      QPDFObjectHandle kid = kids.getArrayItem(i);
      if (!kid.isDictionary() || (kid.isIndirect() && !seen_.insert(kid.getObjGen()).second)) {
        tree_.sound = false;
        continue;
      }
      if (!kid.isIndirect() || !refers_to(kid.getKey("/Parent"), node)) tree_.sound = false;
      const Kind kind = kind_of(kid);
      if (kind == Kind::page) {
        if (stored_name(kid.getKey("/Type")) != "Page" || kid.hasKey("/Kids")) tree_.sound = false;
        tree_.pages.push_back({kid, inheritance.missing_from(kid)});
        ++reached;
      } else if (kind == Kind::node && depth < kMaxTreeDepth) {
        if (stored_name(kid.getKey("/Type")) != "Pages") tree_.sound = false;
        const std::size_t below = walk(kid, depth + 1, inheritance.below(kid));
        if (!counts(kid, below)) tree_.sound = false;
        reached += below;
      } else {
        tree_.sound = false;
      }
    }
    return reached;
  }

 private:
  PageTree& tree_;
  std::set<QPDFObjGen> seen_;
};

// The value a page gets for an entry it inherited. A direct dictionary (resources, mostly) is
// made an object of its own once per node and shared, so that a node's resources are not
// written out again for every page below it.
class InheritedValues {
 public:
  explicit InheritedValues(QPDF& document) : document_(document) {}

  QPDFObjectHandle value_for(const InheritedEntry& entry) {
    QPDFObjectHandle value = entry.value;
    if (value.isIndirect()) return value;
    if (!value.isDictionary()) return value.shallowCopy();
    if (entry.from == QPDFObjGen()) return document_.makeIndirectObject(value.shallowCopy());
    auto [at, added] = shared_.try_emplace({entry.from, entry.key});
    if (added) at->second = document_.makeIndirectObject(value.shallowCopy());
    return at->second;
  }

 private:
  QPDF& document_;
  std::map<std::pair<QPDFObjGen, std::string>, QPDFObjectHandle> shared_;
};

void rebuild_flat(QPDF& document, const PageTree& tree) {
  QPDFObjectHandle root =
      tree.root.isInitialized() ? tree.root : QPDFObjectHandle::newDictionary();
  if (!root.isIndirect()) root = document.makeIndirectObject(root);
  document.getTrailer().getKey("/Root").replaceKey("/Pages", root);
  root.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
  root.removeKey("/Parent");

  InheritedValues values(document);
  QPDFObjectHandle kids = QPDFObjectHandle::newArray();
  for (const ReachedPage& reached : tree.pages) {
    QPDFObjectHandle page =
        reached.page.isIndirect() ? reached.page : document.makeIndirectObject(reached.page);
    for (const InheritedEntry& entry : reached.inherited)
      page.replaceKey(entry.key, values.value_for(entry));
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/Parent", root);
    page.removeKey("/Kids");
    kids.appendItem(page);
  }
  root.replaceKey("/Kids", kids);
  root.replaceKey("/Count",
                  QPDFObjectHandle::newInteger(static_cast<long long>(tree.pages.size())));
}

}  // namespace

PageTree walk_page_tree(QPDF& document) {
  PageTree tree;
  QPDFObjectHandle catalog = document.getTrailer().getKey("/Root");
  QPDFObjectHandle top = catalog.isDictionary() ? catalog.getKey("/Pages") : QPDFObjectHandle();
  if (!top.isInitialized() || !top.isDictionary()) {
    tree.sound = false;
    return tree;
  }
  // Readers walk the kids of the catalog's /Pages whatever its /Type says. Some writers point
  // the catalog at the first page instead; the tree is then found above it, through /Parent.
  const auto has_kids = [](QPDFObjectHandle dict) { return dict.getKey("/Kids").isArray(); };
  if (!has_kids(top)) {
    std::set<QPDFObjGen> climbed;
    for (int step = 0; step < kMaxTreeDepth; ++step) {
      QPDFObjectHandle parent = top.getKey("/Parent");
      if (!parent.isDictionary() || !has_kids(parent)) break;
      if (top.isIndirect()) climbed.insert(top.getObjGen());
      if (parent.isIndirect() && climbed.contains(parent.getObjGen())) break;
      top = parent;
    }
    tree.sound = false;
  }

  if (has_kids(top)) {
    tree.root = top;
    Walker walker(tree);
    walker.saw(top);
    const std::size_t reached = walker.walk(top, 0, Inheritance());
    if (!top.isIndirect() || stored_name(top.getKey("/Type")) != "Pages" ||
        top.hasKey("/Parent") || !counts(top, reached))
      tree.sound = false;
  } else if (kind_of(top) == Kind::page) {
    // A lone page: the rebuilt tree gets a root of its own.
    tree.pages.push_back({top, {}});
  }
  return tree;
}

std::expected<std::size_t, std::string> mend_page_tree(QPDF& document) {
  const PageTree tree = walk_page_tree(document);
  if (tree.pages.empty()) return std::unexpected("the document has no readable pages");
  if (!tree.sound) rebuild_flat(document, tree);
  return tree.pages.size();
}

}  // namespace folvane::compress
