// Store links go through the system's opener, which takes web and store addresses only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/System.h"
#include "shell/DontDestory.h"

namespace {

TEST(StoreLinks, OnlyWebAndStoreAddressesReachTheOpener) {
  std::vector<std::string> opened;
  // Stands in for the system's opener: it launches nothing, keeps the last argument, which is the
  // address, and reports success.
  ph::System::SetOpener([&](const std::vector<std::string>& argv) {
    opened.push_back(argv.back());
    return true;
  });
  // The package name replaces {id}, so com.example.town gives an address ending in
  // id=com.example.town. Both package functions use this template.
  ASSERT_TRUE(ph::System::SetStoreTemplate("https://store.example/app?id={id}"));
  DontDestory::OpenMarket_BkgName("com.example.town");
  DontDestory::OpenHuaweiMarket("com.example.farm");
  DontDestory::OpenMarket_Link("https://www.example.com/apps");
  // Not addresses to open: never handed on.
  DontDestory::OpenMarket_Link("file:///etc/passwd");
  DontDestory::OpenMarket_BkgName("x; rm -rf ~");
  DontDestory::OpenHuaweiMarket("../../evil");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/app?id=com.example.town",
                                              "https://store.example/app?id=com.example.farm",
                                              "https://www.example.com/apps"}));
  // The opener and template are shared by the whole process, and the lambda refers to the local
  // `opened`, so both are reset before the test ends.
  ph::System::SetOpener({});
  ph::System::SetStoreTemplate("");
}

}  // namespace
