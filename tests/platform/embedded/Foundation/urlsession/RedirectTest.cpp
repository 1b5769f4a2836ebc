#include <gtest/gtest.h>

#include "platform/embedded/Foundation/urlsession/Redirect.hpp"
#include "tests/platform/embedded/Foundation/urlsession/Loading.hpp"

namespace Foundation {
namespace {

using tests::address;
using tests::load;

class Redirects : public testing::Test {
 protected:
  // What arrives in the end when this method is redirected with that status.
  nlohmann::json arrived(const std::string& method, int status) const {
    auto request =
        tests::requestFor(server.url("/redirect?to=/echo&status=" + std::to_string(status)));
    request.setHTTPMethod(method);
    request.setValue("text/plain", "Content-Type");
    if (method != "GET") request.setHTTPBody(dataFromText("body"));
    return load(request).json();
  }

  tests::HttpServer server;
};

TEST_F(Redirects, TurnAPostIntoAGetFor301And302And303) {
  for (const int status : {301, 302, 303}) {
    const auto seen = arrived("POST", status);
    EXPECT_EQ(seen["method"], "GET") << status;
    EXPECT_EQ(seen["body"], "") << status;
    EXPECT_FALSE(seen["headers"].contains("content-type")) << status;
  }
}

TEST_F(Redirects, KeepMethodAndBodyFor307And308) {
  for (const std::string method : {"POST", "PUT", "DELETE"}) {
    for (const int status : {307, 308}) {
      const auto seen = arrived(method, status);
      EXPECT_EQ(seen["method"], method) << status;
      EXPECT_EQ(seen["body"], "body") << status;
      EXPECT_EQ(seen["headers"]["content-type"], "text/plain") << status;
    }
  }
}

TEST_F(Redirects, KeepOtherMethodsFor301And302) {
  for (const int status : {301, 302}) {
    EXPECT_EQ(arrived("PUT", status)["method"], "PUT");
    EXPECT_EQ(arrived("PUT", status)["body"], "body");
  }
}

TEST_F(Redirects, TurnEveryMethodIntoAGetFor303) {
  for (const std::string method : {"GET", "PUT", "DELETE"}) {
    EXPECT_EQ(arrived(method, 303)["method"], "GET");
    EXPECT_EQ(arrived(method, 303)["body"], "");
  }
}

TEST_F(Redirects, KeepAHead) {
  auto request = tests::requestFor(server.url("/redirect?to=/text&status=303"));
  request.setHTTPMethod("HEAD");
  (void)load(request);

  EXPECT_EQ(server.requests().back().method, "HEAD");
}

TEST_F(Redirects, LeadToTheAddressOfTheAnswer) {
  EXPECT_EQ(load(server.url("/redirects/2")).response->url()->absoluteString(),
            server.url("/echo?status=302"));
}

TEST_F(Redirects, AreFollowedTwentyTimes) {
  EXPECT_EQ(load(server.url("/redirects/20")).status(), 200);
  EXPECT_EQ(load(server.url("/redirects/21")).code(), NSURLErrorHTTPTooManyRedirects);
}

TEST_F(Redirects, DoNotHandOutTheBodiesOnTheWay) {
  EXPECT_EQ(load(server.url("/redirect?to=/text")).text(),
            "The quick brown fox jumps over the lazy dog.");
}

TEST_F(Redirects, WithoutALocationAreTheAnswer) {
  const auto loaded = load(server.url("/no-location"));

  EXPECT_EQ(loaded.status(), 302);
  EXPECT_EQ(loaded.text(), "nowhere to go");
}

TEST_F(Redirects, ToWhatIsNoAddressFail) {
  EXPECT_EQ(load(server.url("/redirect?to=http://[::1/")).code(),
            NSURLErrorRedirectToNonExistentLocation);
}

TEST_F(Redirects, ToAnotherServerAreFollowed) {
  const tests::HttpServer other;
  EXPECT_EQ(load(server.url("/redirect?to=" + other.url("/text"))).status(), 200);
  EXPECT_EQ(other.requests().size(), 1U);
}

TEST_F(Redirects, KeepSecretsFromAnotherServer) {
  const tests::HttpServer other;
  auto request = tests::requestFor(server.url("/redirect?status=307&to=" + other.url("/echo")));
  request.setValue("Bearer secret", "Authorization");
  request.setValue("a=secret", "Cookie");
  request.setValue("kept", "X-Custom");
  const auto seen = load(request).json()["headers"];

  EXPECT_FALSE(seen.contains("authorization"));
  EXPECT_FALSE(seen.contains("cookie"));
  EXPECT_EQ(seen["x-custom"], "kept");
}

TEST_F(Redirects, TellSecretsToTheSameServer) {
  auto request = tests::requestFor(server.url("/redirect?to=/echo"));
  request.setValue("Bearer secret", "Authorization");

  EXPECT_EQ(load(request).json()["headers"]["authorization"], "Bearer secret");
}

TEST_F(Redirects, LeaveTheOriginalRequestAsItWas) {
  tests::Endings endings;
  const auto session = tests::newSession();
  const auto task =
      session->dataTask(tests::requestFor(server.url("/redirects/1")), endings.forData());
  task->resume();
  (void)endings.first();

  EXPECT_EQ(task->originalRequest().url().absoluteString(), server.url("/redirects/1"));
}

TEST(SameOrigin, ComparesSchemeHostAndPortAndNothingElse) {
  const auto base = address("http://shop.test:8080/a");
  EXPECT_TRUE(detail::isSameOrigin(base, address("http://shop.test:8080/b?c#d")));
  EXPECT_TRUE(detail::isSameOrigin(base, address("HTTP://user:word@Shop.Test:8080")));
  EXPECT_FALSE(detail::isSameOrigin(base, address("https://shop.test:8080/a")));
  EXPECT_FALSE(detail::isSameOrigin(base, address("http://shop.test:80/a")));
  EXPECT_FALSE(detail::isSameOrigin(base, address("http://shop.test.evil:8080/a")));
  EXPECT_FALSE(detail::isSameOrigin(base, address("http://evil/@shop.test:8080/")));
}

}  // namespace
}  // namespace Foundation
