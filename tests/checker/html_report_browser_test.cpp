// The HTML class report in a real browser: headless Chromium loads the page
// written for a small class, the test reads the DOM it built and takes a
// screenshot of it; pages of a whole class are measured at a laptop's width
// and a phone's.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "catalog.hpp"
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
                      "cases</span><span class=\"totals points\">0 of 3 points</span></th>"),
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

// A class as a term ends: `learners` learners, each with a candidate for
// most of the programs that have the longest names, some failing with a
// case to show and the longest causes a cell says, points in each cell, and
// `unclaimed` more programs nobody handed in.
HtmlClass whole_class(std::size_t learners, std::size_t programs, std::size_t unclaimed) {
    std::vector<std::string> names;
    for (const catalog::Program& program : catalog::programs) names.emplace_back(program.name);
    std::stable_sort(names.begin(), names.end(), [](auto& a, auto& b) { return a.size() > b.size(); });
    names.resize(programs + unclaimed);
    HtmlClass report{"Class 4c: the term", names, {}, {}};
    report.points_in_cells = true;
    report.facts = {{"date", "2027-01-04T21:09:34Z"},
                    {"options", "--time-limit 1.5 --points class/points.txt --partial"},
                    {"sandbox",
                     "namespaces: user, network and UTS namespaces a worker, mount, PID and IPC namespaces a "
                     "run"}};
    HtmlCase wrong = fixture_class().learners[1].cells[0].shown[0];
    const char* causes[] = {"output: same words with other spacing; status 2, expected 0", "crash: SIGSEGV",
                            "time: still computing", "output: other text"};
    for (std::size_t l = 0; l < learners; ++l) {
        // One name with two family names, as long as names get.
        std::string name = l == 1 ? "Aleksandra Jovanovi\xc4\x87-Petrovi\xc4\x87" : "learner-" + std::to_string(l + 1);
        auto& row = report.learners.emplace_back(check::HtmlLearner{name, {}});
        for (std::size_t p = 0; p < names.size(); ++p) {
            if (p >= programs || (p + l) % 3 == 0)
                row.cells.push_back({HtmlCellState::missing, "", 0, 0, {}, 0, 12.5});
            else if ((7 * p + l) % 4 == 0)
                row.cells.push_back({HtmlCellState::failed, causes[(p + l) % 4], 257, 258, {wrong}, 12.4516, 12.5});
            else
                row.cells.push_back({HtmlCellState::pass, "", 258, 258, {}, 12.5, 12.5});
        }
    }
    return report;
}

// Where the page's parts are in its window, every failure open, the table's
// box scrolled as far as it goes to (300, 400) and the page to (300, 0):
// figures a script added to the page sends to the frame around it.
struct Layout {
    double window = 0, inside = 0, page_width = 0, page_scrolled_x = 0;
    double box_width = 0, table_width = 0, box_scrolled_x = 0, box_scrolled_y = 0;
    double header_top = 0, first_column_left = 0, first_column_width = 0;  // from the box's top and left
    std::size_t columns = 0, rows = 0;
};

constexpr const char* measure = R"(<script>
document.querySelectorAll('details').forEach(function (failure) { failure.open = true; });
var box = document.querySelector('.table-box');
var table = box.querySelector('table.class');
box.scrollTo(300, 400);
scrollTo(300, 0);
var at = box.getBoundingClientRect();
var first = table.querySelector('tbody tr:last-child th').getBoundingClientRect();
var figures = [innerWidth, document.documentElement.clientWidth, document.documentElement.scrollWidth, scrollX,
  at.width, table.getBoundingClientRect().width, box.scrollLeft, box.scrollTop,
  table.querySelector('thead th:last-child').getBoundingClientRect().top - at.top, first.left - at.left, first.width,
  table.querySelectorAll('thead th').length, table.querySelectorAll('tbody tr').length];
parent.postMessage(figures.join(' '), '*');
</script>
)";

// The page in a frame of `width` pixels, since a browser's window is no
// narrower than 500; the frame writes the figures the page sends it.
std::string frame_of(const std::string& page, int width) {
    return "<!DOCTYPE html>\n<html><body style=\"margin: 0\"><iframe src=\"" + page + "\" width=\"" +
           std::to_string(width) +
           "\" height=\"900\" style=\"border: 0\"></iframe><pre id=\"layout\"></pre><script>\n"
           "addEventListener('message', function (e) { document.getElementById('layout').textContent = e.data; "
           "});\n</script></body></html>\n";
}

// A laptop's screen shows the whole table of a class of a few learners, or
// of few programs; a phone's shows the names and scrolls the table in its
// box. The page itself never scrolls sideways, and the header row and the
// names stay in sight in the box however it scrolls.
TEST_F(Browser, AWholeClassFitsALaptopScreenAndReadsOnAPhone) {
    struct Row {
        int width;
        std::size_t learners, programs, unclaimed;
        std::size_t columns, rows;  // with the heading's
        bool fits;                  // the table, in its box
    };
    const Row rows[] = {
        {1400, 5, 34, 4, 6, 34, true},     // a row per program
        {1400, 30, 6, 2, 7, 30, true},     // a row per learner
        {1400, 30, 34, 0, 31, 34, false},  // too wide either way: it scrolls in its box
        {390, 5, 34, 4, 6, 34, false},    {390, 30, 6, 2, 7, 30, false},
    };
    for (const Row& row : rows) {
        std::string shape =
            std::to_string(row.learners) + "x" + std::to_string(row.programs) + "-at-" + std::to_string(row.width);
        std::string html = check::html_report(whole_class(row.learners, row.programs, row.unclaimed));
        html.insert(html.rfind("</body>"), measure);
        fs::path page = directory / (shape + ".html");
        std::ofstream(page, std::ios::binary) << html;
        // To look at them, HTML_REPORT_PAGES names a folder to keep them in.
        if (const char* keep = std::getenv("HTML_REPORT_PAGES"))
            fs::copy_file(page, fs::path(keep) / page.filename(), fs::copy_options::overwrite_existing);
        fs::path frame = directory / (shape + "-frame.html");
        std::ofstream(frame, std::ios::binary) << frame_of(page.filename().string(), row.width);
        // The time to send the figures before the frame is written out.
        std::string dom =
            run("--window-size=1600,1000 --virtual-time-budget=5000 --dump-dom", "file://" + frame.string());
        const std::string figures = "<pre id=\"layout\">";
        std::size_t at = dom.find(figures);
        ASSERT_NE(at, std::string::npos) << shape << "\n" << dom;
        Layout is;
        ASSERT_EQ(std::sscanf(dom.c_str() + at + figures.size(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %zu %zu",
                              &is.window, &is.inside, &is.page_width, &is.page_scrolled_x, &is.box_width,
                              &is.table_width, &is.box_scrolled_x, &is.box_scrolled_y, &is.header_top,
                              &is.first_column_left, &is.first_column_width, &is.columns, &is.rows),
                  13)
            << dom.substr(at, 200);
        std::cout << shape << ": page " << is.page_width << " of " << is.inside << " px, table " << is.table_width
                  << " px in a box of " << is.box_width << " px, names' column " << is.first_column_width << " px\n";
        EXPECT_EQ(is.window, row.width) << shape;
        EXPECT_EQ(is.columns, row.columns) << shape;
        EXPECT_EQ(is.rows, row.rows) << shape;
        EXPECT_LE(is.page_width, is.inside) << shape << ": the page scrolls sideways";
        EXPECT_EQ(is.page_scrolled_x, 0) << shape;
        EXPECT_LE(is.box_width, is.inside) << shape;
        if (row.fits) {
            EXPECT_LE(is.table_width, is.box_width) << shape;
            EXPECT_EQ(is.box_scrolled_x, 0) << shape;
        } else {
            EXPECT_GT(is.table_width, is.box_width) << shape;
            EXPECT_GT(is.box_scrolled_x, 0) << shape;
        }
        EXPECT_EQ(is.first_column_left, 0) << shape;
        // A phone's names' column leaves the cells most of the screen.
        if (row.width < 600) {
            EXPECT_LE(is.first_column_width, 120) << shape;
        }
        // Scrolled down past the table's top, its header stays in sight.
        EXPECT_EQ(is.box_scrolled_y, 400) << shape;
        EXPECT_EQ(is.header_top, 0) << shape;
    }
}

}  // namespace
