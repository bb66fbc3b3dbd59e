// Anchors the test programs' precompiled header target.
int main() { return 0; }
