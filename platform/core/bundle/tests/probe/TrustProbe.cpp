// A plug-in of the bundle tests' own: one exported function to find by name.
extern "C" __attribute__((visibility("default"))) int TrustProbeAnswer() { return 42; }
