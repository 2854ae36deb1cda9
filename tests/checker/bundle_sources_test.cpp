// A bundle carries the sources suite-check was built from: built here as
// from a tree that is gone since, it refuses with 69 and says why.

#include <gtest/gtest.h>

#include <string>

#include "bundles.hpp"
#include "exit_status.hpp"

namespace {

TEST(BundleSources, ATreeThatIsGoneIsRefusedSayingSo) {
    try {
        check::suite_sources();
        FAIL() << "no refusal";
    } catch (const check::exit_status::UnavailableError& error) {
        EXPECT_EQ(check::exit_status::of(error), check::exit_status::unavailable);
        std::string why = error.what();
        EXPECT_NE(why.find(SUITE_SOURCE_DIR), std::string::npos) << why;
        EXPECT_NE(why.find("is gone"), std::string::npos) << why;
    }
}

}  // namespace
