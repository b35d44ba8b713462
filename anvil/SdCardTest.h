#pragma once

#include <QString>

// Results of the SD-card test.
enum class SdTestStatus { Passed = 0, NotMounted = 1, WriteFailed = 2, VerifyFailed = 3 };

// The SD-card write and read-back test: ten random values written as a
// text file into the card's directory, read back and compared. The file
// stays on the card. Nothing on the card is followed through a link.
class SdCardTest
{
public:
    static constexpr int Values = 10;

    // dir: the card's directory (a real path). Sets status (SdTestStatus)
    // and the values read back; those not read stay as they were.
    static void run(const QString& dir, int* status, int readBack[Values]);
};
