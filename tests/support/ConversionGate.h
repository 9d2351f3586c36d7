#pragma once
#include <QString>
#include <memory>

// While one lives, every proxy conversion of a photo in `place` (a folder, or one photo; any photo
// when empty) stops
// where it holds its decoded pixels, just before it encodes them, until the test opens the gate;
// so a test can keep conversions running for as long as it likes without timing anything. Once
// open, a conversion may be told to linger there a little, so that conversions allowed to run
// side by side are seen to. The gate counts what reaches it.
class ConversionGate {
public:
    explicit ConversionGate(const QString& place = {});
    ~ConversionGate();   // opens the gate
    ConversionGate(const ConversionGate&) = delete;
    ConversionGate& operator=(const ConversionGate&) = delete;

    void open(int lingerMs = 0);
    // Runs the event loop until `count` conversions have reached the gate in all; false after a
    // generous while without.
    bool waitForArrivals(int count);
    int arrivals() const;
    // The most conversions that were at the gate at the same time.
    int mostAtOnce() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};
