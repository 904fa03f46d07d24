// Thousands of raw TCP clients of a framework server on one thread (non-blocking sockets, epoll), each
// going through the server's handshake (previous user id, identify reply, login), then sending numbered
// echo messages (Local or LocalRT) with a bounded number in flight and checking the echoes end to end.
// On a seeded schedule each client leaves, either by closing its side (the server keeps its record for
// a reconnection, which the client then asks for with its user id) or with the Disconnect command (the
// record goes; the client comes back as a new one), and reconnects after a pause.
//
// Every connection ends in the same way: the client shuts its side and reads until the server closes,
// so that every byte either side wrote is read by the other and the byte counts can be compared with
// the server's own traffic report.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace LoadGenerator {

struct FleetOptions {
    std::string host = "127.0.0.1";
    uint16_t port = 0;
    int clients = 2000;
    double seconds = 600;  // of load; the drain and the closing follow
    uint64_t seed = 1;
    double meanLifeSeconds = 30;   // mean time a connection stays before its client leaves
    int maxPauseMs = 2000;         // longest pause before a reconnection
    int window = 4;                // echo messages in flight per client
    int intervalMs = 50;           // least time between two messages of one client
    int payloadBytes = 16;         // at least 16: the number head
    uint8_t command = 3;           // Local (3) or LocalRT (23)
    double rampSeconds = 5;        // first connections spread over this time
    double drainSeconds = 20;      // longest wait for the last echoes
    double handshakeSeconds = 20;  // longest wait for an identify reply or a login
};

struct FleetCounts {
    // connections
    uint64_t connects = 0, connectFailures = 0;
    uint64_t resumed = 0, fresh = 0, logins = 0, queued = 0, refused = 0;
    uint64_t leftByClosing = 0, leftByCommand = 0;
    uint64_t closedByServer = 0;        // the server closed a connection the client had not left
    uint64_t closedBeforeIdentify = 0;  // ... before its identify reply: a connection the server refused
    uint64_t lostRecords = 0;           // reconnections inside the window that found their record gone
    uint64_t handshakeStalls = 0, closeStalls = 0;
    uint64_t streamErrors = 0;  // malformed frames or records from the server
    // numbered messages
    uint64_t sent = 0, inOrder = 0, carried = 0;
    uint64_t lost = 0, late = 0, misrouted = 0, unknown = 0;
    uint64_t outstandingAtEnd = 0;  // sent on a live connection, never echoed
    // records and bytes
    uint64_t heartbeatsAnswered = 0, otherRecords = 0;
    uint64_t recordsWhileLoggedIn = 0;  // records the server's command handler should count
    uint64_t bytesSent = 0;             // after the identify requests
    uint64_t identifyBytes = 0;         // the identify requests, read by the server's accept step
    uint64_t bytesReceived = 0;
    double loadSeconds = 0;

    bool Clean() const {
        return lost == 0 && late == 0 && misrouted == 0 && unknown == 0 && outstandingAtEnd == 0 &&
               streamErrors == 0 && closedByServer == 0 && closedBeforeIdentify == 0 && lostRecords == 0 &&
               handshakeStalls == 0 && closeStalls == 0 && connectFailures == 0;
    }
};

// Runs the fleet to its end; `everySecond` is called about once a second with the seconds since the
// start (the caller samples the server there).
FleetCounts RunFleet(const FleetOptions& options, const std::function<void(double)>& everySecond);

}  // namespace LoadGenerator
