#include "platform/Foundation/URL.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>

namespace Foundation {
namespace {

URL url(std::string_view text) {
  auto parsed = URL::withString(text);
  EXPECT_TRUE(parsed) << text;
  return parsed ? *parsed : URL::fileURLWithPath("/");
}

bool isURL(std::string_view text) { return URL::withString(text).has_value(); }

std::string parentOf(std::string_view text) {
  return url(text).deletingLastPathComponent().absoluteString();
}

std::string appended(std::string_view text, std::string_view component) {
  return url(text).appendingPathComponent(component).absoluteString();
}

std::string workingFolder() {
  std::array<char, 4096> path{};
  return ::getcwd(path.data(), path.size());
}

TEST(URL, KeepsItsTextAsItIs) {
  const std::string text = "HTTP://User@Example.com:80/a%2fb/../c?x=[1]&y#z";
  EXPECT_EQ(url(text).absoluteString(), text);
}

TEST(URL, RefusesTheEmptyText) { EXPECT_FALSE(isURL("")); }

TEST(URL, RefusesBlanksAndControlCharacters) {
  EXPECT_FALSE(isURL("http://a/b c"));
  EXPECT_FALSE(isURL(" http://a/"));
  EXPECT_FALSE(isURL("http://a/b\n"));
  EXPECT_FALSE(isURL(std::string_view("http://a/b\0c", 12)));
}

TEST(URL, RefusesWhatMustBePercentEncoded) {
  EXPECT_FALSE(isURL("http://a/é"));
  EXPECT_FALSE(isURL("http://a/{b}"));
  EXPECT_FALSE(isURL("http://a/b|c"));
  EXPECT_FALSE(isURL("http://a/\"b\""));
}

TEST(URL, RefusesAPercentSignWithoutTwoDigits) {
  EXPECT_FALSE(isURL("http://a/%"));
  EXPECT_FALSE(isURL("http://a/%2"));
  EXPECT_FALSE(isURL("http://a/%2g"));
  EXPECT_TRUE(isURL("http://a/%2F"));
}

TEST(URL, LooksNoFurtherThanItsText) {
  EXPECT_FALSE(isURL(std::string_view("http://a/%20").substr(0, 10)));
  EXPECT_FALSE(isURL(std::string_view("http://a/%20").substr(0, 11)));
}

TEST(URL, RefusesASecondFragment) { EXPECT_FALSE(isURL("http://a/#b#c")); }

TEST(URL, RefusesAPortThatIsNoNumber) {
  EXPECT_FALSE(isURL("http://a:b/"));
  EXPECT_TRUE(isURL("http://a:8080/"));
  EXPECT_TRUE(isURL("http://a:/"));
}

TEST(URL, RefusesASchemeThatIsNone) {
  EXPECT_FALSE(isURL("1http://a/"));
  EXPECT_FALSE(isURL("://a/"));
  EXPECT_TRUE(isURL("view-source+x.1:y"));
}

TEST(URL, RefusesBracketsThatDoNotEncloseAHost) {
  EXPECT_FALSE(isURL("http://[::1/"));
  EXPECT_FALSE(isURL("http://[]/"));
  EXPECT_FALSE(isURL("http://a[b]/"));
  EXPECT_FALSE(isURL("http://[::1]x/"));
}

TEST(URL, SchemeIsAbsentInARelativeAddress) {
  EXPECT_EQ(url("https://a/").scheme(), "https");
  EXPECT_EQ(url("a/b").scheme(), std::nullopt);
  EXPECT_EQ(url("//a/b:c").scheme(), std::nullopt);
}

TEST(URL, HostComesWithoutUserPortAndBrackets) {
  EXPECT_EQ(url("http://user:secret@example.com:80/").host(), "example.com");
  EXPECT_EQ(url("http://[::1]:80/").host(), "::1");
  EXPECT_EQ(url("http://example.com").host(), "example.com");
  EXPECT_EQ(url("http://ex%61mple.com?q").host(), "example.com");
}

TEST(URL, HostIsAbsentWhenThereIsNone) {
  EXPECT_EQ(url("file:///a").host(), std::nullopt);
  EXPECT_EQ(url("mailto:a@b").host(), std::nullopt);
}

TEST(URL, PathIsDecodedAndWithoutSlashAtItsEnd) {
  EXPECT_EQ(url("http://a/b%20c/d/?e/f#g/h").path(), "/b c/d");
  EXPECT_EQ(url("http://a/b#c/d").path(), "/b");
  EXPECT_EQ(url("http://a/").path(), "/");
  EXPECT_EQ(url("http://a").path(), "");
}

TEST(URL, OnlyTheSchemeFileIsAFile) {
  EXPECT_TRUE(url("file:///a").isFileURL());
  EXPECT_TRUE(url("FILE:///a").isFileURL());
  EXPECT_FALSE(url("files:///a").isFileURL());
  EXPECT_FALSE(url("http://a/file").isFileURL());
  EXPECT_FALSE(url("/a").isFileURL());
}

TEST(URL, LastPathComponentStandsBehindTheLastSlash) {
  EXPECT_EQ(url("http://a/b/report.pdf?x=/y").lastPathComponent(), "report.pdf");
  EXPECT_EQ(url("http://a/b/c/").lastPathComponent(), "c");
  EXPECT_EQ(url("report.pdf").lastPathComponent(), "report.pdf");
}

TEST(URL, LastPathComponentIsDecoded) {
  EXPECT_EQ(url("http://a/%C3%A9t%C3%A9").lastPathComponent(), "été");
  EXPECT_EQ(url("http://a/b%2Fc").lastPathComponent(), "b/c");
}

TEST(URL, LastPathComponentOfTheRootIsASlash) {
  EXPECT_EQ(url("http://a/").lastPathComponent(), "/");
  EXPECT_EQ(url("http://a//").lastPathComponent(), "/");
}

TEST(URL, LastPathComponentIsEmptyWithoutPath) {
  EXPECT_EQ(url("http://a").lastPathComponent(), "");
  EXPECT_EQ(url("http://a?b/c").lastPathComponent(), "");
}

TEST(URL, DeletingTheLastPathComponentLeavesTheFolder) {
  EXPECT_EQ(parentOf("http://a/b/c?q#f"), "http://a/b/?q#f");
  EXPECT_EQ(parentOf("http://a/b/c/"), "http://a/b/");
  EXPECT_EQ(parentOf("http://a/b"), "http://a/");
  EXPECT_EQ(parentOf("b"), "./");
}

TEST(URL, DeletingTheLastPathComponentOfTheRootChangesNothing) {
  EXPECT_EQ(parentOf("http://a/"), "http://a/");
  EXPECT_EQ(parentOf("http://a?q"), "http://a?q");
}

TEST(URL, DeletingAStepUpGoesAnotherOneUp) {
  EXPECT_EQ(parentOf("file:///a/b/.."), "file:///a/b/../../");
  EXPECT_EQ(parentOf("file:///a/."), "file:///a/./../");
}

TEST(URL, AppendingPutsOneSlashBetween) {
  EXPECT_EQ(appended("http://a/b", "c"), "http://a/b/c");
  EXPECT_EQ(appended("http://a/b/", "c"), "http://a/b/c");
  EXPECT_EQ(appended("http://a/b/", "/c"), "http://a/b/c");
  EXPECT_EQ(appended("http://a", "c"), "http://a/c");
  EXPECT_EQ(appended("http://a/b?q#f", "c"), "http://a/b/c?q#f");
}

TEST(URL, AppendingEncodesWhatAnAddressCannotHold) {
  EXPECT_EQ(appended("http://a/", "50% of é?#"), "http://a/50%25%20of%20%C3%A9%3F%23");
  EXPECT_EQ(appended("http://a/", "b/c"), "http://a/b/c");
}

TEST(URL, AppendedComponentIsTheLastOne) {
  const std::string name = "a b%2F;[é]:\\";
  EXPECT_EQ(url("http://a/x").appendingPathComponent(name).lastPathComponent(), name);
}

TEST(URL, FileAddressGivesThePathBack) {
  const std::string path = "/tmp/a b/50%/é?#;[x]\xFF";
  const auto file = URL::fileURLWithPath(path);
  EXPECT_EQ(file.path(), path);
  EXPECT_TRUE(file.isFileURL());
  EXPECT_TRUE(isURL(file.absoluteString()));
}

TEST(URL, RelativeFilePathBeginsInTheCurrentFolder) {
  EXPECT_EQ(URL::fileURLWithPath("a/b").path(), workingFolder() + "/a/b");
}

TEST(URL, EqualsWhatHasTheSameText) {
  EXPECT_EQ(url("http://a/"), url("http://a/"));
  EXPECT_FALSE(url("http://a/") == url("http://A/"));
}

}  // namespace
}  // namespace Foundation
