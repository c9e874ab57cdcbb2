// Unpacks the module that the page carries gzipped (build_page.mjs), at
// once: the browser's own DecompressionStream only answers after the page
// has been painted once without the program's output, which would put a
// blank frame and tens of milliseconds before the first drawing. DEFLATE
// (RFC 1951) is decoded as zlib's puff.c does it, bit by bit, with
// canonical Huffman codes; a page carries at most a few tens of KB.

// gunzip(BYTES): the bytes that a gzip member (RFC 1952) with no optional
// fields holds, checked against the length it records. Throws on anything
// else.
export function gunzip(bytes) {
    const header = 10;
    if (bytes.length < header + 8 || bytes[0] !== 0x1f || bytes[1] !== 0x8b || bytes[2] !== 8 || bytes[3] !== 0) {
        throw new Error('not a gzip member of the kind the page is built with');
    }
    const size = new DataView(bytes.buffer, bytes.byteOffset + bytes.length - 4, 4).getUint32(0, true);
    return inflate(bytes.subarray(header), size);
}

// The bases and extra bits of the lengths (codes 257 to 285) and of the
// distances (codes 0 to 29).
const length_extra = Array.from({ length: 29 }, (_, i) => (i < 8 || i === 28 ? 0 : (i >> 2) - 1));
const length_base = length_extra.reduce((bases, extra, i) => [...bases, bases[i] + (1 << extra)], [3]);
length_base[28] = 258;
const distance_extra = Array.from({ length: 30 }, (_, i) => (i < 4 ? 0 : (i >> 1) - 1));
const distance_base = distance_extra.reduce((bases, extra, i) => [...bases, bases[i] + (1 << extra)], [1]);
const code_length_order = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];

// A canonical Huffman code, from each symbol's code length: how many codes
// of each length, and the symbols in code order.
function huffman(lengths) {
    const counts = new Array(16).fill(0);
    for (const length of lengths) {
        counts[length] += 1;
    }
    counts[0] = 0;
    const offsets = [0, 0];
    for (let length = 1; length < 15; ++length) {
        offsets[length + 1] = offsets[length] + counts[length];
    }
    const symbols = [];
    lengths.forEach((length, symbol) => {
        if (length !== 0) {
            symbols[offsets[length]++] = symbol;
        }
    });
    return { counts, symbols };
}

// inflate(DATA, SIZE): the SIZE bytes that DATA packs; throws where that
// is not what it holds.
export function inflate(data, size) {
    let at = 0;
    let bit = 0;
    const out = new Uint8Array(size);
    let end = 0;
    const put = (byte) => {
        if (end === size) {
            throw new Error('the packed module unpacks to more than its size');
        }
        out[end++] = byte;
    };
    const bits = (count) => {
        let value = 0;
        for (let i = 0; i < count; ++i) {
            if (at >= data.length) {
                throw new Error('the packed module ends early');
            }
            value |= ((data[at] >> bit) & 1) << i;
            if (++bit === 8) {
                bit = 0;
                at += 1;
            }
        }
        return value;
    };
    const decode = ({ counts, symbols }) => {
        let code = 0;
        let first = 0;
        let index = 0;
        for (let length = 1; length < 16; ++length) {
            // One bit at a time, the hottest loop of all: bits(1) inlined.
            if (at >= data.length) {
                throw new Error('the packed module ends early');
            }
            code |= (data[at] >> bit) & 1;
            if (++bit === 8) {
                bit = 0;
                at += 1;
            }
            const count = counts[length];
            if (code - count < first) {
                return symbols[index + (code - first)];
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        throw new Error('the packed module holds a code that is not in its table');
    };
    const fixed = [
        huffman(Array.from({ length: 288 }, (_, i) => (i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8))),
        huffman(new Array(30).fill(5)),
    ];

    let last = 0;
    do {
        last = bits(1);
        const type = bits(2);
        if (type === 0) {
            // Stored: from the next byte, a length, its complement, the bytes.
            if (bit !== 0) {
                bit = 0;
                at += 1;
            }
            const length = data[at] | (data[at + 1] << 8);
            at += 4;
            for (const byte of data.subarray(at, at + length)) {
                put(byte);
            }
            at += length;
            continue;
        }
        let literals;
        let distances;
        if (type === 1) {
            [literals, distances] = fixed;
        } else if (type === 2) {
            const literal_count = bits(5) + 257;
            const distance_count = bits(5) + 1;
            const code_length_count = bits(4) + 4;
            const code_lengths = new Array(19).fill(0);
            for (let i = 0; i < code_length_count; ++i) {
                code_lengths[code_length_order[i]] = bits(3);
            }
            const lengths_code = huffman(code_lengths);
            const lengths = [];
            while (lengths.length < literal_count + distance_count) {
                const symbol = decode(lengths_code);
                if (symbol < 16) {
                    lengths.push(symbol);
                } else {
                    const [value, repeat] = symbol === 16 ? [lengths.at(-1), 3 + bits(2)]
                        : symbol === 17 ? [0, 3 + bits(3)] : [0, 11 + bits(7)];
                    lengths.push(...new Array(repeat).fill(value));
                }
            }
            literals = huffman(lengths.slice(0, literal_count));
            distances = huffman(lengths.slice(literal_count));
        } else {
            throw new Error('the packed module has a block of no known type');
        }
        for (let symbol = decode(literals); symbol !== 256; symbol = decode(literals)) {
            if (symbol < 256) {
                put(symbol);
                continue;
            }
            const length = length_base[symbol - 257] + bits(length_extra[symbol - 257]);
            const distance_code = decode(distances);
            const distance = distance_base[distance_code] + bits(distance_extra[distance_code]);
            if (distance > end) {
                throw new Error('the packed module refers to bytes before its start');
            }
            for (let i = 0; i < length; ++i) {
                put(out[end - distance]);
            }
        }
    } while (!last);
    if (end !== size) {
        throw new Error('the unpacked module is not as long as its gzip member says');
    }
    return out;
}
