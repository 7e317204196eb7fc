// Returns the constant 2 from a source that includes no header.
int PlayExtra() { return 2; }
