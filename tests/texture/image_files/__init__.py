"""Image files built byte by byte for the tests, the benchmarks and the fuzzers' seeds: one
module per format, each header a table of named fields (header.py)."""
