/*
 * Hands the process to process_entry, whose exit code becomes main's.
 */
#include "app/process_entry.h"

int main(int argc, char** argv) { return folvane::process_entry(argc, argv); }
