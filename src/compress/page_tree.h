// The page tree as readers walk it, and mending one that readers would walk differently.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace folvane::compress {

// An entry ("/MediaBox", ...) a page takes from a node above it.
struct InheritedEntry {
  std::string key;
  QPDFObjectHandle value;
  QPDFObjGen from;  // the node's id; 0 0 for a direct node
};

// A page the walk reached, with what it inherits from the nodes between it and the root: the
// page's own entries win, so only the keys it lacks are listed.
struct ReachedPage {
  QPDFObjectHandle page;
  std::vector<InheritedEntry> inherited;
};

struct PageTree {
  // The node the pages hang from; a null handle when the catalog names no usable node.
  QPDFObjectHandle root;
  // In order, each page object once. A kid that is missing, not a dictionary, a node without
  // kids or a dictionary of another type is no page; a node met again is not walked again.
  std::vector<ReachedPage> pages;
  // False when a reader could count or order the pages differently, or a strict one would
  // complain: a loop or a page met twice, a kid dropped, a /Count, /Type or /Parent that
  // disagrees with the walk, a direct node or page, a tree deeper than the walk goes.
  bool sound = true;
};

// Walks the tree from the catalog's /Pages. Never changes the document.
PageTree walk_page_tree(QPDF& document);

// Leaves a sound tree as it is and rebuilds any other flat: the root's kids are the pages the
// walk reached, /Count their number, each page's /Parent the root, and what a page inherited
// from a node below the root is set on the page itself, so no page changes its look. Gives the
// page count, or the reason (without a lead-in) when no page can be read.
std::expected<std::size_t, std::string> mend_page_tree(QPDF& document);

}  // namespace folvane::compress
