#pragma once
#include <cstdint>

/// The diamond counter (the currency of hints), stored under the setting "bdiamonds" after every
/// change, with a daily top-up of one diamond for a player who ran out (once per UTC day, day
/// number kept under "bdiamonds_track").
class BDiamonds {
public:
    /// The single instance; the first call loads the count and applies the daily top-up.
    static BDiamonds* getInstance();
    /// Reads the count; on a new UTC day raises a count of 0 or less by one and records the day.
    void load();
    int getCount() const { return count; }
    /// Adds n diamonds to the stored count (which another game on the same folder may have
    /// changed) and stores it.
    void add(int n);
    /// Spends n diamonds of the stored count and stores it (callers check getCount() first).
    void use(int n);
    /// Stores the count.
    void update();

    int count = 0;

private:
    BDiamonds() = default;
    void change(int64_t n);
};
