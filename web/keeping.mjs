// Where a learner's answers in predict mode are kept: in a course's LMS,
// the attempt at the run it launched (course.mjs); for any other run, and
// with no LMS, the browser (kept.mjs). The page asks for them back when a
// run starts, has them kept at each step and Check, and forgets them on
// request; the course also has the score after each Check and how the
// attempt ended.
import { find_api, start_attempt } from './course.mjs';
import { answer_store, read_record, write_record } from './kept.mjs';
import { say } from './say.mjs';

// `window` is the page's; `answers` the answers of the run shown, as the
// answer book has them (answers.mjs: answers(), restore(KEPT), score());
// `learner` the field of the learner's name; `told(TEXT)` says a problem
// on the page. A run is named by its key (page_state.mjs's run_key).
export function answer_keeping({ window, answers, learner, told }) {
    const store = answer_store(() => window.localStorage);
    // The course's attempt and the run it launched, or null.
    let course = null;
    let told_refused = false;
    const record = (at) => write_record({ at, name: learner.value, answered: answers.answers() });
    const course_run = (run) => course !== null && run === course.run;

    // What the attempt kept, as the browser's store gives it.
    const course_record = (step_count) => {
        const { kept, problem } = course.attempt;
        if (kept === null) {
            return { record: null, problem };
        }
        const read = read_record(kept, step_count);
        return read.problem === null ? read : { record: null, problem: say('course.not_taken', { why: read.problem }) };
    };

    return {
        // Opened by a course's LMS, the attempt at run `run`.
        connect(run) {
            const api = find_api(window);
            const attempt = api === null ? null : start_attempt(api, { run, told });
            course = attempt === null ? null : { attempt, run };
        },
        // The learner's language as the course has it, or ''.
        course_language: () => course?.attempt.language ?? '',
        // The answers kept for run `run` of `step_count` steps, taken back
        // into the answer book: { at, the step they were at (from 1), or null;
        // problem, why what was kept was not taken, or null }.
        restore(run, step_count) {
            const { record: kept, problem } = course_run(run) ? course_record(step_count) : store.load(run, step_count);
            if (kept === null) {
                return { at: null, problem };
            }
            learner.value = kept.name;
            answers.restore(kept.answered);
            return { at: kept.at === 0 ? null : kept.at, problem: null };
        },
        // The answers of run `run`, the learner at step `at`, kept in the
        // browser; where it refuses, said once.
        keep(run, at) {
            store.save(run, record(at));
            const refused = store.refused();
            if (refused !== null && !told_refused) {
                told_refused = true;
                told(refused);
            }
        },
        // The course has the answers, the step and the score; and whether
        // the run's last step is reached, answered (`finished`).
        report(run, at, finished) {
            if (!course_run(run)) {
                return;
            }
            const { right, total } = answers.score();
            course.attempt.report({ record: record(at), at, score: total === 0 ? 0 : Math.round((100 * right) / total), finished });
        },
        forget(run) {
            store.forget(run);
            learner.value = '';
        },
        // The page goes: the course has where the learner was, where they
        // were in its run (`at`, or null).
        leave(run, at) {
            course?.attempt.leave(course_run(run) && at !== null ? { record: record(at), at } : null);
        },
    };
}
