/*
 * Gives the stream reader's error codes their readable texts and computes the check byte that a
 * frame head must carry.
 */
#include "tools/load/ServerRecords.h"

#include "framework/base/helpers/CRCHelper.h"

namespace LoadGenerator {

const char* StreamErrorText(StreamError error) {
    switch (error) {
        case StreamError::None:
            return "none";
        case StreamError::BadHeadCheck:
            return "frame head check byte does not match";
        case StreamError::FrameTooLarge:
            return "frame body longer than the bound";
        case StreamError::BadRecord:
            return "record does not fit its frame";
        case StreamError::Refused:
            return "record refused by its reader";
    }
    // Reached only by a value outside the enumerators; each of those returns above.
    return "unknown";
}

uint8_t HeadCheck(const uint8_t* lengthBytes) {
    return Net::Helper::CRCHelper::CRC8(lengthBytes, 0, 4);
}

}  // namespace LoadGenerator
