// Mending a damaged page tree, where the compress tables cannot see it: what the rebuilt tree
// shares between its pages.
#include <set>

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include "compress/page_tree.h"

namespace folvane::compress {
namespace {

// Resources that pages inherit from a node are made one object, not copied onto each page:
// copies would grow the file with every page below the node.
TEST(PageTree, PagesOfARebuiltTreeShareTheResourcesTheyInherited) {
  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
  QPDFObjectHandle node = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Pages /Count 3 /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
      "/BaseFont /Helvetica >> >> >> >>"));
  node.replaceKey("/Parent", root);
  QPDFObjectHandle kids = QPDFObjectHandle::newArray();
  for (int i = 0; i < 3; ++i) {
    QPDFObjectHandle page = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 10 10] >>"));
    page.replaceKey("/Parent", node);
    kids.appendItem(page);
  }
  kids.appendItem(root);  // the loop that has the tree rebuilt
  node.replaceKey("/Kids", kids);
  root.replaceKey("/Kids", QPDFObjectHandle::newArray({node}));
  root.replaceKey("/Count", QPDFObjectHandle::newInteger(3));

  auto pages = mend_page_tree(pdf);
  ASSERT_TRUE(pages) << pages.error();
  EXPECT_EQ(*pages, 3u);
  QPDFObjectHandle mended = pdf.getRoot().getKey("/Pages").getKey("/Kids");
  ASSERT_EQ(mended.getArrayNItems(), 3);
  std::set<QPDFObjGen> resources;
  for (int i = 0; i < 3; ++i) {
    QPDFObjectHandle own = mended.getArrayItem(i).getKey("/Resources");
    ASSERT_TRUE(own.isIndirect());
    EXPECT_TRUE(own.getKey("/Font").hasKey("/F1"));
    resources.insert(own.getObjGen());
  }
  EXPECT_EQ(resources.size(), 1u);
}

}  // namespace
}  // namespace folvane::compress
