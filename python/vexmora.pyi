"""Type stubs of the module vexmora: 32-bit x86 machine code to assembly and back."""

from typing import Iterator, NamedTuple, Optional, Union

__version__: str

_BytesLike = Union[bytes, bytearray, memoryview]

class AsmError(ValueError):
    """Source lines the assembler rejected."""

    errors: list[tuple[int, int, str]]
    line: int
    column: int
    message: str
    def __init__(self, errors: list[tuple[int, int, str]]) -> None: ...

class HexDigitError(ValueError):
    """A character in hex text that is not a hexadecimal digit."""

class Instruction(NamedTuple):
    """One decoded instruction."""

    address: int
    size: int
    bytes: bytes
    mnemonic: str
    operands: str
    text: str

def asm(
    source: Union[str, _BytesLike],
    address: int = 0,
    program: bool = False,
    shortest: bool = False,
    avoid: Union[str, _BytesLike] = b"",
    each: bool = False,
) -> Union[bytes, list[Union[tuple[int, bytes, bytes], AsmError]]]:
    """Assembles source lines to bytes; with each=True one result per line."""

def disasm(code: _BytesLike, method: int = 2, address: int = 0, code_only: bool = False) -> str:
    """Disassembles bytes into a listing."""

def instructions(
    code: _BytesLike, method: int = 2, address: int = 0, bits: int = 32
) -> Iterator[Instruction]:
    """Walks bytes and yields one Instruction per instruction."""

def hex(
    code: _BytesLike,
    format: str = "escaped",
    per_line: int = 16,
    upper: bool = False,
    mask: Optional[_BytesLike] = None,
) -> str:
    """Writes bytes as hex text, or as text to paste into C, Python or NASM."""

def unhex(text: Union[str, _BytesLike]) -> bytes:
    """Reads hex text into bytes."""
