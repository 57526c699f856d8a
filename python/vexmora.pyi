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

class DumpError(ValueError):
    """Text that does not read in its dump format."""

    line: int
    column: int
    message: str
    format: str
    def __init__(self, line: int, column: int, message: str, format: str) -> None: ...

class HexDigitError(DumpError):
    """A character in hex text that is no hex digit, separator or notation."""

class ExecutableError(ValueError):
    """A file that is no executable, a place outside its sections, or a refused patch."""

class Section:
    """One section of an executable."""

    name: str
    address: int
    offset: int
    size: int
    file_size: int
    flags: int
    permissions: str

class Symbol:
    """One symbol of an executable."""

    name: str
    address: int
    size: int
    kind: str

class Binary:
    """An ELF or PE file: sections, symbols, reading and patching by virtual address."""

    format: str
    machine: str
    bits: int
    entry: int
    sections: list[Section]
    symbols: list[Symbol]
    def __init__(self, path: str) -> None: ...
    def va_to_offset(self, va: int) -> int: ...
    def read(self, va: int, n: int) -> bytes: ...
    def patch(self, va: int, source_or_bytes: Union[str, _BytesLike], fill: str = "90") -> bytes: ...
    def save(self, path: str) -> None: ...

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
    shortest: Optional[bool] = None,
    avoid: Union[str, _BytesLike] = b"",
    each: bool = False,
    bits: int = 32,
) -> Union[bytes, list[Union[tuple[int, bytes, bytes], AsmError]]]:
    """Assembles source lines to bytes; with each=True one result per line."""

def disasm(
    code: _BytesLike,
    method: int = 2,
    address: int = 0,
    code_only: bool = False,
    timeout: Optional[float] = None,
    bits: int = 32,
) -> str:
    """Disassembles bytes into a listing."""

def instructions(
    code: _BytesLike, method: int = 2, address: int = 0, bits: int = 32
) -> Iterator[Instruction]:
    """Walks bytes and yields one Instruction per instruction."""

class Disagreement(NamedTuple):
    """Where the methods disagree: the address, the bytes up to where all three meet again, and
    each method's instructions there joined by ' ; ' (method1 None when method 1 did not run)."""

    address: int
    bytes: bytes
    method1: Optional[str]
    method2: str
    method3: str

def compare(
    code: _BytesLike, address: int = 0, timeout: Optional[float] = None
) -> list[Disagreement]:
    """Where the three methods decode the bytes differently, one Disagreement each."""

def hex(
    code: _BytesLike,
    format: str = "escaped",
    per_line: int = 16,
    upper: bool = False,
    mask: Optional[_BytesLike] = None,
) -> str:
    """Writes bytes as hex text, or as text to paste into C, Python or NASM."""

def unhex(text: Union[str, _BytesLike], from_: str = "auto") -> bytes:
    """Reads hex text, or a dump in the format from_, into bytes."""

def dump_format(text: Union[str, _BytesLike]) -> str:
    """The format unhex takes the text for with from_="auto"."""
