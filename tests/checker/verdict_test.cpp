// Judging one run against the suite's: the causes of a difference, statuses,
// the order of the verdicts, and a run at a terminal.

#include <gtest/gtest.h>

#include "verdict.hpp"

namespace {

using namespace check;

// One row gives the suite's output, the candidate's output and the exact words `output_cause` must
// return for the pair. An empty cause means that no known kind of difference fits. EXPECT_EQ
// compares two plain char pointers by address, so the comparison of causes is one of text only
// while `output_cause` returns a string object.
struct CauseCase {
    const char* expected;
    const char* actual;
    const char* cause;
};

TEST(OutputCause, NamesTheDifference) {
    // The first column is the expected text, and the order of the two matters: "224\n" against
    // "224" is a missing newline, and the same pair swapped is an extra one. Trailing space has
    // one name whichever side carries it, so "2040 \n" against "2040\n" and "a\nb\n" against "a
    // \nb\n" give the same cause. The last row differs in its words and not just in its layout, so
    // it gets no cause.
    const CauseCase cases[] = {
        {"224\n", "224", "missing final newline"},
        {"224", "224\n", "extra final newline"},
        {"1\n2\n", "1\r\n2\r\n", "CR LF line ends"},
        {"2040 \n", "2040\n", "trailing space"},
        {"a\nb\n", "a \nb\n", "trailing space"},
        {"3 5 7 ", "3  5\t7 ", "same words with other spacing"},
        {"1\n", "1\n2\n", "extra lines"},
        {"1\n2\n", "1\n", "output ends early"},
        {"224\n", "1234\n", ""},
    };
    // The actual text labels a failure; no two rows share one, so it identifies the row.
    for (const CauseCase& c : cases) EXPECT_EQ(output_cause(c.expected, c.actual), c.cause) << c.actual;
}

TEST(Status, NamesSignalsAndTellsThemFromHighExits) {
    Outcome crashed;
    crashed.signal = 11;
    EXPECT_EQ(status_text(crashed), "signal SIGSEGV");
    // A shell reports 128 + 11 = 139 for a child killed by signal 11. Here 139 is in `exit_code`
    // and `signal` is left unset, so the text must say that the program itself exited with that
    // number.
    Outcome high;
    high.exit_code = 139;
    EXPECT_EQ(status_text(high), "exit status 139 (an exit, not SIGSEGV)");
    Outcome plain;
    plain.exit_code = 1;
    EXPECT_EQ(status_text(plain), "exit status 1");
}

// One comparison of a suite outcome with a candidate outcome under given rules, with the verdict
// and the exact cause it must yield. Members a row leaves out keep their defaults, so `{}` for the
// rules means the ordinary, strict comparison.
struct VerdictCase {
    const char* name;
    Outcome expected;
    Outcome actual;
    Rules rules;
    Verdict verdict;
    const char* cause;
};

// The two usual reference runs, one ending with status 1 and one with status 0. Neither sets
// `error_output`, so a row in which only the candidate writes there differs from them. Many rows
// below lean on these exact texts and statuses, so a change here changes what those rows test.
const Outcome rejected{.output = "-1\n", .exit_code = 1};
const Outcome answered{.output = "0\n", .exit_code = 0};

TEST(Judge, OrdersTheVerdicts) {
    // An open choice lets other output, another status and even a crash pass, but a run stopped by
    // the wall clock still fails unless the reference was stopped as well. Adding `status_fixed`,
    // as two rows do, brings back the status comparison and leaves the output free.
    const Rules open{.open = true};
    // This drops the comparison of exit statuses only: status 0 against 1 passes, while a death by
    // signal 6 is still a runtime error.
    const Rules not_significant{.status_significant = false};
    // Many rows differ in more than one way, and the verdict shows which difference wins. The
    // memory row has signal 9 and no output, yet yields the memory limit; its peak of 3 << 29
    // bytes is 3 times 512 MiB, or 1536 MiB, and still fits a 32-bit int. Output "0" with status 1
    // against "0\n" with status 0 is an output difference, with the status appended to the cause.
    // Standard error counts when the candidate alone writes there; when both do, their differing
    // texts pass.
    const VerdictCase cases[] = {
        {"cpu time",
         rejected,
         {.exit_code = 0, .stop = Stop::cpu_limit},
         {},
         Verdict::time_limit,
         "CPU time, still computing"},
        {"waiting",
         rejected,
         {.stop = Stop::wall_limit, .waiting_for_input = true},
         {},
         Verdict::time_limit,
         "wall clock, waiting for input"},
        {"both stopped",
         {.output = "-", .stop = Stop::wall_limit},
         {.output = "partial", .stop = Stop::wall_limit},
         {},
         Verdict::pass,
         ""},
        {"reference stopped",
         {.stop = Stop::wall_limit},
         rejected,
         {},
         Verdict::time_limit,
         "the reference ran into it, the candidate did not"},
        {"crash", rejected, {.signal = 11, .stop = Stop::signalled}, {}, Verdict::runtime_error, "killed by SIGSEGV"},
        {"crash before the limit",
         {.output = "**", .stop = Stop::output_limit},
         {.output = "*", .signal = 11, .stop = Stop::signalled},
         {},
         Verdict::runtime_error,
         "killed by SIGSEGV"},
        {"crash, status not significant",
         rejected,
         {.output = "-1\n", .signal = 6, .stop = Stop::signalled},
         not_significant,
         Verdict::runtime_error,
         "killed by SIGABRT"},
        {"memory",
         rejected,
         {.signal = 9, .stop = Stop::memory_limit, .peak_memory_bytes = 3 << 29},
         {},
         Verdict::memory_limit,
         "peak 1536.0 MiB"},
        {"file size",
         rejected,
         {.signal = 25, .stop = Stop::file_size_limit},
         {},
         Verdict::runtime_error,
         "past the file-size limit"},
        {"candidate past the output limit",
         rejected,
         {.output = "-1\n-1", .stop = Stop::output_limit},
         {},
         Verdict::output_limit,
         "the candidate went past the limit"},
        // A run stopped at the limit has no status to compare.
        {"both past the output limit",
         {.output = "**", .stop = Stop::output_limit},
         {.output = "**", .exit_code = 9, .stop = Stop::output_limit},
         {},
         Verdict::pass,
         ""},
        {"status",
         rejected,
         {.output = "-1\n", .exit_code = 0},
         {},
         Verdict::status_differs,
         "exit status 0, expected 1"},
        {"output and status",
         answered,
         {.output = "0", .exit_code = 1},
         {},
         Verdict::output_differs,
         "missing final newline; and exit status 1, expected 0"},
        {"output and status, no cause",
         answered,
         {.output = "7\n", .exit_code = 1},
         {},
         Verdict::output_differs,
         "other text; exit status 1, expected 0"},
        {"status not significant", rejected, {.output = "-1\n", .exit_code = 0}, not_significant, Verdict::pass, ""},
        {"standard error",
         rejected,
         {.output = "-1\n", .error_output = "STOP 1\n", .exit_code = 1},
         {},
         Verdict::output_differs,
         "wrote to standard error"},
        {"standard error, the suite's own choice to write there",
         {.output = "", .error_output = "ucenici.txt: No such file\n", .exit_code = 1},
         {.output = "", .error_output = "cannot open\n", .exit_code = 1},
         {},
         Verdict::pass,
         ""},
        {"standard error and other output",
         answered,
         {.output = "1\n", .error_output = "x"},
         {},
         Verdict::output_differs,
         ""},
        {"open: standard error", answered, {.output = "0\n", .error_output = "STOP 1\n"}, open, Verdict::pass, ""},
        {"open: other output and status", answered, {.output = "9", .exit_code = 3}, open, Verdict::pass, ""},
        {"open: a crash", answered, {.signal = 11, .stop = Stop::signalled}, open, Verdict::pass, ""},
        {"open: a hang",
         answered,
         {.stop = Stop::wall_limit},
         open,
         Verdict::time_limit,
         "wall clock, still computing"},
        {"open: ends where the reference runs on", {.stop = Stop::wall_limit}, answered, open, Verdict::pass, ""},
        {"open, status fixed",
         answered,
         {.output = "*-", .exit_code = 1},
         {.open = true, .status_fixed = true},
         Verdict::status_differs,
         "exit status 1, expected 0"},
        {"open, status fixed, output other",
         answered,
         {.output = "*-", .exit_code = 0},
         {.open = true, .status_fixed = true},
         Verdict::pass,
         ""},
    };
    for (const VerdictCase& c : cases) {
        // The empty prompt leaves the terminal out, so the verdict rests on the two outcomes and
        // the rules.
        Judgement judgement = compare_runs(c.expected, c.actual, {}, c.rules);
        // Comparing names makes a failed check print words instead of an enumerator's raw value.
        // Two verdicts with the same name would not be told apart here.
        EXPECT_EQ(verdict_name(judgement.verdict), verdict_name(c.verdict)) << c.name;
        EXPECT_EQ(judgement.cause, c.cause) << c.name;
    }
}

TEST(Judge, ChecksThePromptLast) {
    // The same outcome is passed on both sides below, so the prompt alone can decide. The run
    // waited for input with an empty screen, which makes the prompt late; once the screen holds
    // the expected text, the same call passes.
    Prompt prompt{.checked = true, .expected = "Unesi\n", .screen = {.text = "", .waited = true}};
    EXPECT_EQ(compare_runs(rejected, rejected, prompt).verdict, Verdict::prompt_late);
    prompt.screen.text = "Unesi\n";
    EXPECT_EQ(compare_runs(rejected, rejected, prompt).verdict, Verdict::pass);
}

// A row judged from the prompt record alone: `judge_at_terminal` takes no outcomes, so how the run
// was stopped has to be in the record itself.
struct TerminalVerdictCase {
    const char* name;
    Prompt prompt;
    Verdict verdict;
    const char* cause;
};

TEST(Judge, NamesTheLimitThatStoppedARunAtATerminal) {
    // Builds a run watched for its prompt. The expected text ends in a blank before the newline,
    // so the screen "Unesi\n" differs from it by trailing space only, while the default "xxx" is
    // plainly other text.
    auto prompt_run = [](TerminalStop stop, bool waited = false, const char* screen = "xxx") {
        Prompt prompt;
        prompt.checked = true;
        prompt.expected = "Unesi \n";
        prompt.screen = {.text = screen, .waited = waited, .stop = stop};
        return prompt;
    };
    // Builds a run that was typed one line. `answer` stays unset although the screen has text, and
    // the row that ended still passes: `judge_at_terminal` looks at how the run ended, and
    // comparing the screens is left to `compare_at_terminal`.
    auto typed_run = [](TerminalStop stop, bool ended = false) {
        Prompt prompt;
        prompt.answer_checked = true;
        prompt.typing = {.screen = "Unesi\n1\n2\n", .lines_typed = 1, .ended = ended, .stop = stop};
        return prompt;
    };
    // While the program has not waited, the cause names the limit that stopped it, or says that it
    // ended. Once it has waited, the screen at that moment decides: the row with `wall_limit` and
    // `waited` set blames the empty screen and not the clock. For a typed run the same limits give
    // time-limit and output-limit verdicts instead of a late prompt.
    const TerminalVerdictCase cases[] = {
        {"no prompt, the output limit", prompt_run({.stop = Stop::output_limit}), Verdict::prompt_late,
         "no prompt before the output limit"},
        {"no prompt, CPU time", prompt_run({.stop = Stop::cpu_limit}), Verdict::prompt_late,
         "no prompt within the CPU-time limit"},
        {"no prompt, the clock", prompt_run({.stop = Stop::wall_limit}), Verdict::prompt_late,
         "no prompt within the time limit"},
        {"no prompt, ended", prompt_run({}), Verdict::prompt_late, "not on the screen before it ended"},
        {"waited, then the clock while the screen settled", prompt_run({.stop = Stop::wall_limit}, true, ""),
         Verdict::prompt_late, "not on the screen when it waited for input"},
        {"waited, its prompt without the final blank", prompt_run({}, true, "Unesi\n"), Verdict::prompt_late,
         "other text on the screen when it waited for input: trailing space"},
        {"waited, after other text", prompt_run({}, true, "xxx"), Verdict::prompt_late,
         "other text on the screen when it waited for input"},
        {"typed, CPU time", typed_run({.stop = Stop::cpu_limit}), Verdict::time_limit, "CPU time, still computing"},
        {"typed, the clock", typed_run({.stop = Stop::wall_limit}), Verdict::time_limit, "wall clock, still computing"},
        {"typed, the output limit", typed_run({.stop = Stop::output_limit}), Verdict::output_limit,
         "the candidate went past the limit"},
        {"typed, answered", typed_run({}, true), Verdict::pass, ""},
    };
    for (const TerminalVerdictCase& c : cases) {
        Judgement judgement = judge_at_terminal(c.prompt);
        EXPECT_EQ(verdict_name(judgement.verdict), verdict_name(c.verdict)) << c.name;
        EXPECT_EQ(judgement.cause, c.cause) << c.name;
    }
}

// Typed at a terminal, the screens are compared as a pipe's outputs are: a
// difference is named, a limit met on both sides is no failure, and where
// the choice is open any screen passes.
TEST(Judge, ComparesTheScreensAtATerminal) {
    // The outcomes stand for the two screens: `output` is what the screen showed, and `stop` is
    // how the session ended.
    struct ScreenCase {
        const char* name;
        Outcome expected;
        Outcome actual;
        int lines_typed;  // of the 2 the suite's program took
        Rules rules;
        Verdict verdict;
        const char* cause;
    };
    // Blank lines separate the rows of this table so that a moved newline can be tested. "3 2\n1 2
    // 3\n4 5 6\n\n\n" has the same words and the same five newlines, but the blank line between
    // the rows has gone to the end, so the cause is spacing and not other text.
    const Outcome table{.output = "3 2\n1 2 3\n\n4 5 6\n\n"};
    // In the row that ended early the screens differ too, "-1\n0\n4\n" against "-1\n4\n", but the
    // count of lines taken is the cause reported. A limit met by the suite's program alone is a
    // failure, and the same limit met by both passes.
    const ScreenCase cases[] = {
        {"the same", table, table, 2, {}, Verdict::pass, ""},
        {"written once all is read",
         table,
         {.output = "3 2\n1 2 3\n4 5 6\n\n\n"},
         2,
         {},
         Verdict::output_differs,
         "same words with other spacing at a terminal"},
        {"no name fits",
         table,
         {.output = "3 2\n1 2 3\n\n4 5 7\n\n"},
         2,
         {},
         Verdict::output_differs,
         "another screen at a terminal"},
        {"ended before a line the suite's program took",
         {.output = "-1\n0\n4\n"},
         {.output = "-1\n4\n"},
         1,
         {},
         Verdict::output_differs,
         "it ended at a terminal after 1 of the 2 lines the suite's program took to answer"},
        {"both past the output limit",
         {.output = "**", .stop = Stop::output_limit},
         {.output = "**", .stop = Stop::output_limit},
         2,
         {},
         Verdict::pass,
         ""},
        {"only the suite's past the output limit",
         {.output = "**", .stop = Stop::output_limit},
         {.output = "*"},
         2,
         {},
         Verdict::output_limit,
         "the reference went past the limit, the candidate did not"},
        {"open", table, {.output = "9\n"}, 2, {.open = true}, Verdict::pass, ""},
    };
    for (const ScreenCase& c : cases) {
        // The record is filled from the row's own outcomes, so the prompt and the two outcomes
        // passed below agree on screen and stop. If they were set apart, a row could contradict
        // itself.
        Prompt prompt;
        prompt.answer_checked = true;
        prompt.answer = c.expected.output;
        // This is the second number in "after 1 of the 2 lines"; a row with fewer `lines_typed`
        // ended before taking all its input.
        prompt.answer_lines = 2;
        // `ended` is true only for a run that exited by itself. A run stopped at a limit has it
        // false, and still passes when the suite's run met the same limit.
        prompt.typing = {.screen = c.actual.output,
                         .lines_typed = c.lines_typed,
                         .ended = c.actual.stop == Stop::exited,
                         .stop = {.stop = c.actual.stop}};
        Judgement judgement = compare_at_terminal(c.expected, c.actual, prompt, c.rules);
        EXPECT_EQ(verdict_name(judgement.verdict), verdict_name(c.verdict)) << c.name;
        EXPECT_EQ(judgement.cause, c.cause) << c.name;
    }
}

// A run at a terminal that waited after its one line, where the suite
// answered `answer`, and what it did once given more.
Prompt late_answer(const std::string& screen, const std::string& answer, const FollowUp& after_one_more_line,
                   const FollowUp& after_end_of_input) {
    // Only `answer_checked` is set, so the record is judged for its answer and not for its prompt.
    // The two follow-ups have the same type: swapping them at a call still compiles, but exchanges
    // the causes they lead to.
    Prompt prompt;
    prompt.answer_checked = true;
    prompt.answer = answer;
    prompt.typing = {.screen = screen,
                     .lines_typed = 1,
                     .waited_after_last_line = true,
                     .after_one_more_line = after_one_more_line,
                     .after_end_of_input = after_end_of_input};
    return prompt;
}

// A row for the short form of a verdict. `prompt` is empty where the outcomes decide; where it is
// filled, the two outcomes are equal, so that the terminal decides.
struct BriefCase {
    const char* name;
    Outcome expected;
    Outcome actual;
    Prompt prompt;
    const char* brief;
};

// A cell and the list of failed programs say each failure's cause in a few
// words, a status difference both statuses.
TEST(VerdictBrief, SaysTheCauseInAFewWords) {
    // This follow-up ended by itself with exactly the suite's whole screen, which makes it count
    // as the late answer. The three records below differ only in where it is put: after the end of
    // input, after one more line, or nowhere.
    const FollowUp answered_late{.ended = true, .screen = "Unesi\n1\n0\n"};
    Prompt late = late_answer("Unesi\n1\n", "Unesi\n1\n0\n", {}, answered_late);
    Prompt late_by_a_line = late_answer("Unesi\n1\n", "Unesi\n1\n0\n", answered_late, {});
    Prompt late_on = late_answer("Unesi\n1\n", "Unesi\n1\n0\n", {}, {});
    // Both prompt records waited for input. The first has an empty screen and reads as not shown
    // in time; the second shows "Unesi\n" without the expected blank and reads as other text.
    Prompt prompt_missing{.checked = true, .expected = "Unesi \n", .screen = {.text = "", .waited = true}};
    Prompt prompt_other{.checked = true, .expected = "Unesi \n", .screen = {.text = "Unesi\n", .waited = true}};
    // The words after "time:" follow from `waiting_for_input`, not from which limit was met: the
    // waiting row was stopped by the CPU limit. A status difference is appended after the output's
    // cause, or stands alone when the output agrees.
    const BriefCase cases[] = {
        {"trailing space", answered, {.output = "0 \n"}, {}, "output: trailing space"},
        {"trailing space and status",
         answered,
         {.output = "0 \n", .exit_code = 2},
         {},
         "output: trailing space; status 2, expected 0"},
        {"other text", answered, {.output = "9\n"}, {}, "output: other text"},
        {"other text and status",
         answered,
         {.output = "9\n", .exit_code = 2},
         {},
         "output: other text; status 2, expected 0"},
        {"status",
         {.output = "-1\n", .exit_code = 255},
         {.output = "-1\n", .exit_code = 1},
         {},
         "status 1, expected 255"},
        {"still computing", answered, {.stop = Stop::wall_limit}, {}, "time: still computing"},
        {"waiting", answered, {.stop = Stop::cpu_limit, .waiting_for_input = true}, {}, "time: waiting for input"},
        {"crash", answered, {.signal = 11, .stop = Stop::signalled}, {}, "crash: SIGSEGV"},
        {"late at a terminal", answered, answered, late, "late: answers only at end of input"},
        {"late by a line", answered, answered, late_by_a_line, "late: waits for one more line"},
        {"late on", answered, answered, late_on, "late: waits for more input"},
        {"prompt not shown", answered, answered, prompt_missing, "prompt: not shown in time"},
        {"prompt shown, but other text", answered, answered, prompt_other, "prompt: other text"},
        {"pass", answered, answered, {}, "pass"},
    };
    // `verdict_brief` gets the outcomes again beside the judgement, because the brief gives both
    // statuses. They must be the same pair that was judged, in the same order.
    for (const BriefCase& c : cases)
        EXPECT_EQ(verdict_brief(compare_runs(c.expected, c.actual, c.prompt), c.expected, c.actual), c.brief) << c.name;
}

// The cause of a late answer, from what the candidate did once given more:
// only the suite's answer, and an end by itself, name one.
TEST(Judge, ExplainsALateAnswerByWhatFollowedIt) {
    const FollowUp none;
    // Within this test the name hides the file's outcome `answered`. The screen is the whole one,
    // with the line already typed, and equals the suite's answer.
    const FollowUp answered{.ended = true, .screen = "1234\n224\n"};
    // These two each miss one condition: this one ended but with another answer, and the next
    // shows the right answer but did not end. Neither may name a cause.
    const FollowUp other_answer{.ended = true, .screen = "1234\n-1\n"};
    const FollowUp answer_still_waiting{.ended = false, .screen = "1234\n224\n"};
    struct LateCase {
        const char* name;
        FollowUp after_one_more_line;
        FollowUp after_end_of_input;
        const char* cause;
    };
    // When both follow-ups bring the answer, the one after a single line wins, since a program
    // that needs only one more line is not reading to the end of its input.
    const LateCase cases[] = {
        {"answers after one more line", answered, none,
         "it waited for more input; likely a read that skips trailing white space, such as scanf(\"%d\\n\")"},
        {"answers at the end of its input", none, answered,
         "it waited for more input; it reads until the end of the input (Ctrl-D) before answering"},
        {"the line first", answered, answered,
         "it waited for more input; likely a read that skips trailing white space, such as scanf(\"%d\\n\")"},
        {"another answer", other_answer, other_answer, "it waited for more input"},
        {"answers, but waits on", answer_still_waiting, answer_still_waiting, "it waited for more input"},
        {"nothing more", none, none, "it waited for more input"},
    };
    for (const LateCase& c : cases) {
        // The screen stops at the typed "1234\n" while the suite's goes on to "224\n". That stays
        // the same for each row, so the verdict is the same throughout and only the explanation
        // changes with the follow-ups.
        Judgement judgement =
            judge_at_terminal(late_answer("1234\n", "1234\n224\n", c.after_one_more_line, c.after_end_of_input));
        EXPECT_EQ(verdict_name(judgement.verdict), "answer late") << c.name;
        EXPECT_EQ(judgement.cause, c.cause) << c.name;
    }
}

}  // namespace
