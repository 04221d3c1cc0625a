/*
 * Turns the splitter's command-line words into SplitJobOptions, or into a help, version or
 * usage-error outcome, and writes the usage text. ParseSplitJobArguments declares the core options
 * and lets ScriptOptions add its own to the same QCommandLineParser. It parses once, then checks
 * each core value in turn and stops at the first problem. ScriptOptions::read runs only after
 * nullSeparated and the positional paths are set, because it checks against the one and appends to
 * the other. Every failure leaves the action at its UsageError default with the error text filled
 * in; only the last step sets Run.
 */
#include "app/cli/splitarguments.h"

#include "shell/paths.h"
#include "split/pathlist.h"
#include "split/pieceplan.h"

#include <QCommandLineParser>

namespace {
// The options for scripts: which pieces, their names, how results are told, whether anything is
// written, and where the documents are listed.
struct ScriptOptions {
    // Each option is a member so that read can ask the parser about the very objects addTo
    // registered.
    QCommandLineOption ranges{{QStringLiteral("r"), QStringLiteral("ranges")},
                              QStringLiteral("Pieces as page ranges."),
                              QStringLiteral("SPEC")};
    QCommandLineOption name{{QStringLiteral("t"), QStringLiteral("name")},
                            QStringLiteral("Piece name template."),
                            QStringLiteral("TEMPLATE")};
    QCommandLineOption json{QStringLiteral("json"), QStringLiteral("JSON lines.")};
    QCommandLineOption dryRun{QStringLiteral("dry-run"), QStringLiteral("Write nothing.")};
    QCommandLineOption overwrite{QStringLiteral("overwrite"), QStringLiteral("always or never."),
                                 QStringLiteral("WHEN"), QStringLiteral("always")};
    QCommandLineOption filesFrom{{QStringLiteral("T"), QStringLiteral("files-from")},
                                 QStringLiteral("Read the paths from FILE."),
                                 QStringLiteral("FILE")};
    QCommandLineOption nullData{{QStringLiteral("0"), QStringLiteral("null-data")},
                                QStringLiteral("NUL-separated --files-from.")};

    // Must run before the parser parses, since any option still unknown at that point makes parse
    // fail.
    void addTo(QCommandLineParser& parser) const
    {
        parser.addOptions({ranges, name, json, dryRun, overwrite, filesFrom, nullData});
    }

    // Reads them into options, the paths of the lists after those already there. Returns the
    // usage error, "" when there is none.
    QString read(const QCommandLineParser& parser, bool pagesGiven, SplitJobOptions& options) const
    {
        // Filled in by the helper parsers; if it is still empty after a call, that call succeeded.
        QString error;
        if (parser.isSet(ranges)) {
            // pagesGiven comes from isSet rather than the value, because --pages always has the
            // value 1 by default.
            if (pagesGiven) {
                return QStringLiteral("--ranges and --pages cannot be used together.");
            }
            options.ranges = ParsePageRanges(parser.value(ranges), &error);
            if (!error.isEmpty()) {
                return QStringLiteral("--ranges: %1.").arg(error);
            }
        }
        if (parser.isSet(name)) {
            // An explicit empty value, as in --name=, is refused before the template is parsed.
            if (parser.value(name).isEmpty()) {
                return QStringLiteral("--name: the template is empty.");
            }
            options.names = PieceNameTemplate::parse(parser.value(name), &error);
            if (!error.isEmpty()) {
                return QStringLiteral("--name: %1.").arg(error);
            }
        }
        // Checks pages, ranges and template as one layout, so a template that would give two
        // pieces of a document the same name is caught here, after both have parsed.
        const QString conflict =
            PieceLayoutConflict(PieceLayout{options.pagesPerPiece, options.ranges, options.names});
        if (!conflict.isEmpty()) {
            // A full stop is added to the helper's text to match the other messages.
            return conflict + QLatin1Char('.');
        }
        options.json = parser.isSet(json);
        // nullSeparated must already hold the --null setting when read runs, or this conflict
        // would pass unseen.
        if (options.json && options.nullSeparated) {
            return QStringLiteral("--json and --null cannot be used together.");
        }
        options.dryRun = parser.isSet(dryRun);
        const QString policy = parser.value(overwrite);
        if (policy != QLatin1String("always") && policy != QLatin1String("never")) {
            return QStringLiteral("--overwrite must be \"always\" or \"never\", not \"%1\".")
                .arg(policy);
        }
        // Only these two exact words are accepted, so "Never" is refused.
        options.keepExisting = policy == QLatin1String("never");
        // -0 on its own is refused rather than ignored, since all it does is change how list files
        // are read.
        if (parser.isSet(nullData) && !parser.isSet(filesFrom)) {
            return QStringLiteral("--null-data only tells how --files-from lists are "
                                  "separated.");
        }
        for (const QString& list : parser.values(filesFrom)) {
            // Each list's paths are appended to options.paths, after the positional arguments and
            // any earlier lists; the first list that fails stops the reading with its error.
            if (!ReadPathList(list, parser.isSet(nullData), &options.paths, &error)) {
                return QStringLiteral("--files-from: %1.").arg(error);
            }
        }
        return QString();
    }
};
} // namespace

SplitJobArguments ParseSplitJobArguments(const QStringList& arguments)
{
    SplitJobArguments result;
    QCommandLineParser parser;
    // Compacted mode reads a single-dash word as separate letters, so "-z0" means -z then -0, and
    // long options need two dashes.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption pages({QStringLiteral("n"), QStringLiteral("pages")},
                                   QStringLiteral("Pages per piece (default 1)."),
                                   QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption out(
        {QStringLiteral("o"), QStringLiteral("out")},
        QStringLiteral("Folder for the pieces (default: beside each source)."),
        QStringLiteral("DIR"));
    const QCommandLineOption ext(QStringLiteral("ext"),
                                 QStringLiteral("Extension pattern for folders (default do*)."),
                                 QStringLiteral("PATTERN"), QStringLiteral("do*"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the version."));
    const QCommandLineOption null({QStringLiteral("z"), QStringLiteral("null")},
                                  QStringLiteral("End each piece path with NUL, not newline."));
    const QCommandLineOption jobs({QStringLiteral("j"), QStringLiteral("jobs")},
                                  QStringLiteral("Documents split at once (default: see below)."),
                                  QStringLiteral("N"));
    const QCommandLineOption noVerify(
        QStringLiteral("no-verify"),
        QStringLiteral("Do not lay each piece out again to compare it with its pages."));
    // Core options go first, then the script ones, then --jobs; every option must be added before
    // parse() runs.
    parser.addOptions({pages, out, ext, null, noVerify, help, version});
    const ScriptOptions scriptOptions;
    scriptOptions.addTo(parser);
    parser.addOption(jobs);

    QStringList withProgram = arguments;
    // parse() treats the first word as the program name, so a name is put back in front of the
    // arguments.
    withProgram.prepend(QStringLiteral("quillory-split"));
    // An unknown option or a missing value ends here with the parser's own text, and the action
    // stays UsageError.
    if (!parser.parse(withProgram)) {
        result.error = parser.errorText();
        return result;
    }
    // Help is checked before version and before any value, so "--help -n 0" still shows the help.
    if (parser.isSet(help)) {
        result.action = SplitJobArguments::Action::Help;
        return result;
    }
    if (parser.isSet(version)) {
        result.action = SplitJobArguments::Action::Version;
        return result;
    }

    bool isNumber = false;
    const QString pagesText = parser.value(pages);
    // toInt fails on "2.5", "two" or an empty string, and then the text is echoed back in the
    // error.
    const int pagesPerPiece = pagesText.toInt(&isNumber);
    if (!isNumber || !PagesPerPieceInRange(pagesPerPiece)) {
        result.error = QStringLiteral("Pages per piece must be a whole number from 1 to %1, "
                                      "not \"%2\".")
                           .arg(MostPagesPerPiece)
                           .arg(pagesText);
        return result;
    }
    result.options.pagesPerPiece = pagesPerPiece;

    if (parser.isSet(out)) {
        const QString folder = parser.value(out);
        // The folder must already exist; nothing is created for it.
        if (!Paths::IsFolder(folder)) {
            result.error = QStringLiteral("The output folder \"%1\" does not exist.").arg(folder);
            return result;
        }
        result.options.outFolder = folder;
    }

    result.options.extension = parser.value(ext);
    // Only an explicit empty value, as in --ext=, can reach this, since the option defaults to
    // "do*".
    if (result.options.extension.isEmpty()) {
        result.error = QStringLiteral("The extension pattern must not be empty.");
        return result;
    }

    if (parser.isSet(jobs)) {
        const QString jobsText = parser.value(jobs);
        // isNumber is reused from the page check; toInt sets it again here.
        result.options.jobs = jobsText.toInt(&isNumber);
        // Example: "-j 0" and "-j 9" are refused, and "-j 4" asks for four documents at once.
        if (!isNumber || result.options.jobs < 1 || result.options.jobs > 8) {
            result.error = QStringLiteral("Jobs must be a whole number from 1 to 8, not \"%1\".")
                               .arg(jobsText);
            return result;
        }
    }

    // These must be set before read, which tests nullSeparated against --json and appends list
    // paths after the positional ones.
    result.options.nullSeparated = parser.isSet(null);
    result.options.checkPieces = !parser.isSet(noVerify);
    result.options.paths = parser.positionalArguments();
    // The script options are checked last, so the first error found among the core options is the
    // one reported.
    result.error = scriptOptions.read(parser, parser.isSet(pages), result.options);
    if (!result.error.isEmpty()) {
        return result;
    }
    // A run may name its documents only through --files-from; a list that turns out empty passes
    // this check.
    if (result.options.paths.isEmpty() && !parser.isSet(scriptOptions.filesFrom)) {
        result.error = QStringLiteral("Name at least one document or folder to split.");
        return result;
    }
    result.action = SplitJobArguments::Action::Run;
    return result;
}

namespace {
// The script options' part of the help, which SplitJobUsage appends after its main text.
QString ScriptOptionsUsage()
{
    return QStringLiteral(
        "\n"
        "Options for choosing, naming and reporting pieces:\n"
        "  -r, --ranges SPEC        make these pieces instead of one every N pages: SPEC\n"
        "                           is a comma-separated list of pages and page ranges,\n"
        "                           such as \"1-3,5,8-\" (\"8-\" runs to the last page), and\n"
        "                           \"odd\" or \"even\" for a piece of each odd or even page;\n"
        "                           ranges may overlap. Pages a document does not have\n"
        "                           fail that document.\n"
        "  -t, --name TEMPLATE      name the pieces after TEMPLATE instead of\n"
        "                           \"name (Page s-e).ext\", for example\n"
        "                           \"{stem}-{first:03}-{last:03}{ext}\". Fields: {stem}\n"
        "                           and {ext} (\"report\", \".docx\"), {first} and {last}\n"
        "                           (the piece's pages), {index} and {count} (the piece's\n"
        "                           place among the document's pieces); \":N\" pads a\n"
        "                           number with zeros to N digits; \"{{\" and \"}}\" are\n"
        "                           braces. Two pieces of a document may not get the same\n"
        "                           name.\n"
        "      --json               print one JSON object per line for each piece saved,\n"
        "                           message and document done, and nothing else, on\n"
        "                           standard output (see the README for the fields)\n"
        "      --dry-run            read each document, count its pages, and print the\n"
        "                           pieces it would give under their names; write nothing\n"
        "      --overwrite=always|never\n"
        "                           whether a piece replaces a file of its name from\n"
        "                           before the run (always, the default) or is skipped,\n"
        "                           with a message (never). A piece saved earlier in the\n"
        "                           same run is never replaced.\n"
        "  -T, --files-from FILE    split the documents and folders listed in FILE as\n"
        "                           well, one per line, after the PATHs; \"-\" reads\n"
        "                           standard input\n"
        "  -0, --null-data          the names in the --files-from lists end with a NUL\n"
        "                           character instead of a newline, as find writes them\n"
        "                           with its print0 action, so any name works\n");
}
} // namespace

QString SplitJobUsage(const QString& programName)
{
    // arg() fills only %1 in this text; the script part is joined after the substitution, so arg()
    // never touches it.
    return QStringLiteral(
               "Usage: %1 [-n N | --pages N] [-o DIR | --out DIR] [--ext PATTERN] [-z | --null]\n"
               "       [-j N | --jobs N] [--no-verify] PATH...\n"
               "\n"
               "Splits each document into documents of N pages (default 1), saved in the\n"
               "document's own format as \"name (Page s-e).ext\" in DIR, or beside each source\n"
               "when --out is not given. A folder among the PATHs is walked with its sub-folders\n"
               "for files matching *.PATTERN (default do*).\n"
               "\n"
               "Prints the path of each piece saved, one per line (with --null, each followed\n"
               "by a NUL character instead, for names that hold a newline); messages go to\n"
               "standard error. A piece whose name a piece of another document took earlier\n"
               "in the same run is saved with \" (2)\", \" (3)\", ... before its extension.\n"
               "\n"
               "Each piece is laid out again once saved and compared with the pages it should\n"
               "hold (their count, and the first and last word of each); a piece that differs\n"
               "is cut again on its own, and when it still differs it is kept and named in a\n"
               "line starting with \"warning:\" with the pages expected and found.\n"
               "--no-verify leaves this check out.\n"
               "\n"
               "Exit status: 0 every document was split into all its pieces; 1 some document\n"
               "was not split or not completely (not found, unreadable, too short, failed,\n"
               "pieces missing); 2 bad usage; 3 every document was split, but some piece\n"
               "does not hold exactly the pages its name promises (see the warnings); 130/143\n"
               "stopped by SIGINT/SIGTERM (the pieces already made stay, and the program says\n"
               "how many).\n"
               "\n"
               "With --jobs N (1 to 8), N documents are split at once, each by a LibreOffice\n"
               "of its own (default: one per core, at most 4, and at most one per 2 GiB of\n"
               "available memory). Documents of the same file name are split one after the\n"
               "other by the same worker. The lines of each document come together, in the\n"
               "order of the documents, whatever the number of workers.\n")
               .arg(programName) +
           ScriptOptionsUsage();
}
