#pragma once
// The folders and programs the benchmarks read, chosen when the build was configured. They are
// defined in a source generated into the build (bench/CMakeLists.txt), never on the compile lines
// nor in a header the benchmarks include: their objects then read the same in every checkout and
// the compiler cache serves them across clones.

/// data/ of the source tree: the definition set the benchmarks load.
extern const char *const CartellaDatiSorgente;
/// The program, redditi-sp, and the bare Qt window it is compared with (bench_avvio).
extern const char *const ProgrammaRedditi;
extern const char *const ProgrammaFinestraNuda;
