// The HTML class report in a real browser: headless Chromium loads the page
// written for a small class, the test reads the DOM it built and takes a
// screenshot of it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "headless_chromium.hpp"
#include "html_report.hpp"

namespace {

namespace fs = std::filesystem;
using check::HtmlCase;
using check::HtmlCellState;
using check::HtmlClass;

// One learner passes everything; the other has a wrong answer, a crash and
// no candidate for the third program.
HtmlClass fixture_class() {
    HtmlCase wrong;
    wrong.case_id = "case 12";
    wrong.verdict = "output differs";
    wrong.cause = "wrong number";
    wrong.input = "4821\n";
    wrong.expected = "4801\n";
    wrong.actual = "4811 \n";
    wrong.rerun = "build/bin/suite-check even-digits-a ben/even-digits-a.c --input '4821'";
    wrong.seconds = 0.004;
    wrong.peak_memory_bytes = 1200000;
    HtmlCase crash;
    crash.case_id = "case 1";
    crash.verdict = "runtime error";
    crash.cause = "killed by signal 11 (Segmentation fault)";
    crash.input = "3\n";
    crash.expected = "*\n***\n*****\n";
    crash.actual = "";
    crash.standard_error = "Traceback (most recent call last):\n  File \"star-tree-b.py\", line 4\nIndexError\n";
    crash.rerun = "build/bin/suite-check star-tree-b ben/star-tree-b.py --input '3'";
    crash.seconds = 0.031;
    crash.peak_memory_bytes = 9000000;
    return HtmlClass{"Class 2b: week 3",
                     {"even-digits-a", "star-tree-b", "grid-a"},
                     {{"ana",
                       {{HtmlCellState::pass, "", 258, 258, {}},
                        {HtmlCellState::pass, "", 120, 120, {}},
                        {HtmlCellState::pass, "", 40, 40, {}}}},
                      {"ben",
                       {{HtmlCellState::failed, "output differs", 257, 258, {wrong}},
                        {HtmlCellState::failed, "runtime error", 0, 120, {crash}},
                        {HtmlCellState::missing, "", 0, 0, {}}}}},
                     {}};
}

struct Browser : ::testing::Test {
    fs::path directory;

    void SetUp() override {
        if (!test_browser::installed())
            GTEST_SKIP() << test_browser::chromium
                         << " is not installed (tools/require-packages test installs chromium)";
        char name[] = "/tmp/html-report-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        directory = name;
    }
    void TearDown() override {
        if (!directory.empty()) fs::remove_all(directory);
    }

    std::string run(const std::string& what, const std::string& url) {
        std::string output, errors;
        EXPECT_EQ(test_browser::run(what, url, directory, output, errors), 0) << errors;
        return output;
    }

    static std::string read(const fs::path& path) { return test_browser::read(path); }

    fs::path write_page() {
        fs::path page = directory / "class.html";
        std::ofstream out(page, std::ios::binary);
        check::write_html(out, fixture_class());
        return page;
    }
};

using test_browser::matches;

TEST_F(Browser, BuildsTheTableAndOpensTheLinkedFailure) {
    fs::path page = write_page();
    // A link to the wrong answer: the page's own script opens that failure.
    std::string dom = run("--dump-dom", "file://" + page.string() + "#cell-1-0");
    ASSERT_NE(dom.find("<tbody>"), std::string::npos) << dom;
    std::string body = dom.substr(dom.find("<tbody>"), dom.find("</tbody>") - dom.find("<tbody>"));
    EXPECT_EQ(matches(body, "<tr>"), 2u);
    EXPECT_EQ(matches(body, "<td class=\"pass\">pass"), 3u);
    EXPECT_EQ(matches(body, "<td class=\"failed\"><a href=\"#cell-1-0\">output differs</a>"), 1u);
    EXPECT_EQ(matches(body, "<td class=\"failed\"><a href=\"#cell-1-1\">runtime error</a>"), 1u);
    EXPECT_EQ(matches(body, "<td class=\"missing\" title=\"no candidate\">-</td>"), 1u);
    EXPECT_EQ(matches(body,
                      "ben<span class=\"totals\">0 of 2 handed in pass</span><span class=\"totals\">257 of 378 "
                      "cases</span></th>"),
              1u);

    EXPECT_EQ(matches(dom, "<details class=\"failure\" id=\"cell-1-0\" open=\"\">"), 1u) << "the linked one opens";
    EXPECT_EQ(matches(dom, "<details class=\"failure\" id=\"cell-1-1\">"), 1u) << "the other stays shut";
    EXPECT_NE(dom.find("<pre class=\"expected\">48<mark>0</mark>1\xe2\x8f\x8e\n</pre>"), std::string::npos);
    EXPECT_NE(dom.find("<pre class=\"actual\">48<mark>1</mark>1\xc2\xb7\xe2\x8f\x8e\n</pre>"), std::string::npos);
    EXPECT_NE(dom.find("IndexError"), std::string::npos);
    EXPECT_NE(dom.find("<pre class=\"actual\"><mark>(empty)</mark></pre>"), std::string::npos);
}

TEST_F(Browser, TakesAScreenshot) {
    fs::path page = write_page();
    fs::path picture = directory / "class.png";
    run("--window-size=1200,900 --screenshot='" + picture.string() + "'", "file://" + page.string() + "#cell-1-0");
    std::string png = read(picture);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    auto big_endian = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(png[at])) << 24 |
               static_cast<unsigned>(static_cast<unsigned char>(png[at + 1])) << 16 |
               static_cast<unsigned>(static_cast<unsigned char>(png[at + 2])) << 8 |
               static_cast<unsigned>(static_cast<unsigned char>(png[at + 3]));
    };
    EXPECT_EQ(big_endian(16), 1200u);
    EXPECT_EQ(big_endian(20), 900u);
    // A blank page compresses to about a kilobyte; this one has a table and text.
    EXPECT_GT(png.size(), 20000u);
    if (const char* keep = std::getenv("HTML_REPORT_SCREENSHOT"))
        fs::copy_file(picture, keep, fs::copy_options::overwrite_existing);
}

}  // namespace
