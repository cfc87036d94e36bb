#pragma once
/// First-run defaults, written once per installation.
class Config {
public:
    /// Unless "init_cfg" is set: stores volume 5, 3 diamonds, then "init_cfg" = true.
    static void init();
};
