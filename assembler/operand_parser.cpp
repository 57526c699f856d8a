// Placeholder until this piece of the assembler lands.
