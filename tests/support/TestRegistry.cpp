#include "tests/support/TestRegistry.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Registered
{
    std::map<std::string, TestRegistry::Run> runs;
    std::vector<std::string> duplicates;
};

// Filled by the tests' static registrations, so it must exist before the
// first of them whatever the order of initialisation.
Registered& registered()
{
    static Registered tests;
    return tests;
}

// ".../tst_RequestResults.cpp" -> "RequestResults"
std::string testName(const char* sourceFile)
{
    std::string name(sourceFile);
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    if (name.compare(0, 4, "tst_") == 0)
        name.erase(0, 4);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

int usage(const char* program)
{
    std::fprintf(stderr, "usage: %s <test> [QtTest arguments]\ntests:\n", program);
    for (const auto& test : registered().runs)
        std::fprintf(stderr, "  %s\n", test.first.c_str());
    return 2;
}

} // namespace

bool TestRegistry::add(const char* sourceFile, Run run)
{
    Registered& tests = registered();
    const std::string name = testName(sourceFile);
    if (!tests.runs.emplace(name, run).second)
        tests.duplicates.push_back(name);
    return true;
}

int TestRegistry::exec(int argc, char* argv[])
{
    const Registered& tests = registered();
    if (!tests.duplicates.empty()) {
        for (const std::string& name : tests.duplicates)
            std::fprintf(stderr, "%s: test %s is registered twice\n", argv[0], name.c_str());
        return 2;
    }
    if (argc < 2 || argv[1][0] == '-')
        return usage(argv[0]);
    const auto test = tests.runs.find(argv[1]);
    if (test == tests.runs.end()) {
        std::fprintf(stderr, "%s: no test %s\n", argv[0], argv[1]);
        return usage(argv[0]);
    }
    // The test keeps the name its own program had (tst_<folder>_<Name>), which
    // names its settings files and temporary folders, and sees the arguments
    // that program would have had.
    const std::string program(argv[0]);
    const std::size_t slash = program.find_last_of('/');
    QCoreApplication::setApplicationName(
        QString::fromStdString(program.substr(slash == std::string::npos ? 0 : slash + 1) + '_'
                               + test->first));
    std::vector<char*> arguments;
    arguments.push_back(argv[0]);
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    return test->second(argc - 1, arguments.data());
}
