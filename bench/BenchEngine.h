#pragma once

// Readies what the engine benchmarks build their scenes with: the name
// table, the object system, the engine's classes and the core memory
// stacks. Each step runs once, however often it is called.
void StartBenchEngine();
