// The list drawn as it stands in the program's memory at one line (the
// state that wasi_host.mjs reads): each cell a box with its value and its
// link, a link an arrow to the cell it names or null, forwards, back along
// the row or to its own cell, the run's three links as labelled arrows
// into their cells, each cell's address below it, and the cells that
// nothing reaches any more apart, marked as lost; each cell named, as the
// program made it, beside its address. An address that a link
// holds where no cell is stands apart at the end of the row, dashed, with
// what memory holds there, or nothing where it is outside the program's
// memory. Also the same in words, for whoever cannot see the drawing.

export const svg_ns = 'http://www.w3.org/2000/svg';

// The drawing's grid, in CSS pixels, for its own font of 13.6 px; a
// larger font (a browser set to large text) scales it, and each width
// that holds text is as wide as its text (text_sizes).
const grid = {
    margin: 10,
    field: 52, // a cell has two fields: its value and its link
    cell_height: 40,
    gap: 40, // room for a link's arrow between two cells
    label_height: 16,
    nulls_baseline: 16, // the links that are null, named in one row
    nulls_height: 24,
    label_above: 28, // a label's baseline above its cell, over its arrow
    first_label: 18, // the top label's baseline below what is above it
    lost_title_below: 22, // the lost cells' title below the row of cells
    lost_below_title: 16,
    address_below: 14,
    apart: 24, // more room before an address where no cell is
    below_row: 22, // a link drawn under the row, back or to its own cell
    caption_below: 16, // "no cell", below a stray address
    value_baseline: 25,
    arrow_from: 24, // a label's arrow starts this far above its cell
    mark_above: 6, // "cut" or "moved" over a cell's link
    pad: 10, // between two labels side by side
};
const longest_list = 3;
const lost_title = 'Lost: no link reaches these any more';
// The width of a character of the drawing's monospace font, bold, at
// most, for each pixel of its size; the addresses' text is smaller.
const char_per_size = 0.66;
const small_text = 0.75 / 0.85;

// The sizes of the drawing, from the font that its text takes on the
// page (`svg`'s computed style where it is shown and `styled`, else its
// own): `k` the scale of the grid, `width(text, small)` the width a label
// takes, with the letter and word spacing that a reader's style may add
// (WCAG's text spacing).
function text_sizes(svg, styled) {
    const view = svg.ownerDocument.defaultView;
    const style = styled && svg.isConnected && view ? view.getComputedStyle(svg) : null;
    const size = Math.max(Number.parseFloat(style?.fontSize) || plain_style['font-size'], plain_style['font-size']);
    const letter = Number.parseFloat(style?.letterSpacing) || 0;
    const word = Number.parseFloat(style?.wordSpacing) || 0;
    const k = size / plain_style['font-size'];
    const width = (text, small = false) => {
        const text_size = small ? size * small_text : size;
        return text.length * (char_per_size * text_size + letter) + (text.match(/ /g)?.length ?? 0) * word;
    };
    const scaled = Object.fromEntries(Object.entries(grid).map(([name, value]) => [name, value * k]));
    // Labels stacked over a cell stand a line apart: as tall as a line of
    // the reader's style, and never less than the box a browser gives
    // their text, up to 1.55 times the font's size (Firefox's).
    const line = Number.parseFloat(style?.lineHeight) || 0;
    return { ...scaled, label_height: Math.max(scaled.label_height, line + 1, 1.6 * size), k, width };
}

export const hex = (address) => `0x${address.toString(16)}`;

// What the drawing looks like where no style sheet says: its font, and
// black lines on white boxes.
const plain_style = { 'font-family': 'ui-monospace, DejaVu Sans Mono, monospace', 'font-size': 13.6, fill: '#1b1b1b',
    stroke: 'none' };
const box_style = { fill: '#ffffff', stroke: '#1b1b1b', 'stroke-width': 1.5 };
const line_style = { stroke: '#1b1b1b', 'stroke-width': 1.5 };

// A cell in words: its name, where the program made it, and its address,
// "cell1 at 0x11010"; a cell of a module that names none, "cell 0x11010".
const cell_words = (cell) => (cell.name ? `${cell.name} at ${hex(cell.address)}` : `cell ${hex(cell.address)}`);

// What a link's arrow comes to, in words, for a place that is no cell.
const stray_words = (place) => (place.outside
    ? `${hex(place.address)}, outside the program's memory`
    : `${hex(place.address)}, where no cell is (memory there holds ${place.value})`);

// "head → cell1 at 0x11010 holding 14 → cell2 at 0x11020 holding 21 →
// null; new_cell → cell2; current: null", then the lost cells; a link
// that comes back to a cell of its own chain is named as a cycle, and an
// address where no cell is is said to be one, with why the program's
// check let it through.
export function describe_list(state) {
    const by_address = new Map(state.cells.map((cell) => [cell.address, cell]));
    const told = new Set();
    const chain = (address) => {
        const parts = [];
        const own = new Set();
        while (address !== 0 && !told.has(address) && by_address.has(address)) {
            const cell = by_address.get(address);
            told.add(address);
            own.add(address);
            const moved = cell.moved ? ' (its link moved)' : '';
            parts.push(cell.stray ? stray_words(cell) : `${cell_words(cell)} holding ${cell.value}${moved}`);
            if (cell.next === 0 && !cell.outside) {
                parts.push(cell.cut ? 'null (cut)' : 'null');
            }
            address = cell.next;
        }
        if (address !== 0 && own.has(address)) {
            parts.push(`back to ${named(address)}, a cycle`);
        } else if (address !== 0 && told.has(address) && parts.length > 0) {
            parts.push(named(address));
        }
        return parts;
    };
    // A place already told, by its address alone.
    const named = (address) => {
        const cell = by_address.get(address);
        return cell?.stray ? hex(address) : cell?.name ?? `cell ${hex(address)}`;
    };
    const links = Object.entries(state.links).map(([name, address]) => {
        if (address === 0) {
            return `${name}: null${state.cut_link === name ? ' (cut)' : ''}`;
        }
        const parts = told.has(address) ? [named(address)] : chain(address);
        return `${name}${state.moved_link === name ? ' (moved)' : ''} → ${parts.join(' → ')}`;
    });
    const lost = state.cells.filter((cell) => !cell.reachable);
    const lost_cells = lost.map((cell) => `${cell_words(cell)} holding ${cell.value}`).join(', ');
    const lost_text = lost.length === 0 ? '' : ` Lost, as no link reaches ${lost.length === 1 ? 'it' : 'them'} any more: ${lost_cells}.`;
    const none = state.cells.length === 0 ? ' No cell yet.' : '';
    const strays = state.cells.filter((cell) => cell.stray && cell.reachable);
    const stray_text = strays.map((cell) => ` No cell is at ${hex(cell.address)}: the program's link check only looks for null, so it lets this address through${cell.outside
        ? ', and the program will try to read or write outside its memory there.'
        : ', and the program reads and writes there as if a cell were there.'}`).join('');
    return `${links.join('; ')}.${none}${lost_text}${stray_text}`;
}

// Draws `state` into `svg`, replacing what it held. `marker_id` is the id of
// the drawing's arrowhead, one for each drawing in a document. With
// `styled` false, it is laid out for its own font, as the page's style
// gives it unless the reader's changes it: reading the style makes the
// browser work it out for the whole page at once, which a first drawing
// need not wait for.
export function draw_list(svg, state, marker_id = 'arrowhead', { styled = true } = {}) {
    const document = svg.ownerDocument;
    const add = (parent, name, attributes, text) => {
        const element = document.createElementNS(svg_ns, name);
        for (const [key, value] of Object.entries(attributes)) {
            element.setAttribute(key, String(value));
        }
        if (text !== undefined) {
            element.textContent = text;
        }
        parent.append(element);
        return element;
    };
    svg.replaceChildren();
    svg.classList.add('list');
    const { margin, cell_height, gap: arrow_gap, label_height, nulls_baseline, nulls_height, label_above, first_label,
        lost_title_below, lost_below_title, address_below, apart, below_row, caption_below, value_baseline, arrow_from,
        mark_above, pad, k, width: text_width, ...sizes } = text_sizes(svg, styled);
    const marker = add(add(svg, 'defs', {}), 'marker', {
        id: marker_id, viewBox: '0 0 10 10', refX: 9, refY: 5, markerWidth: 8, markerHeight: 8,
        orient: 'auto-start-reverse',
    });
    add(marker, 'path', { d: 'M0,0 L10,5 L0,10 z', class: 'arrowhead' });

    // The links that are null are named in the top row, each as wide as
    // its text in the drawing's monospace font.
    const nulls = Object.entries(state.links).filter(([, address]) => address === 0)
        .map(([name]) => `${name} = null${state.cut_link === name ? ' (cut)' : ''}`);
    // The named links that point somewhere, stacked above their cells.
    const reachable = state.cells.filter((cell) => cell.reachable && !cell.stray);
    const strays = state.cells.filter((cell) => cell.reachable && cell.stray);
    const lost = state.cells.filter((cell) => !cell.reachable);
    const names_at = new Map();
    for (const [name, address] of Object.entries(state.links)) {
        if (address !== 0 && state.cells.some((cell) => cell.reachable && cell.address === address)) {
            names_at.set(address, [...(names_at.get(address) ?? []), name]);
        }
    }
    const label_of = (name) => (state.moved_link === name ? `${name} (moved)` : name);
    const address_label = (cell) => (cell.name ? `${cell.name} ${hex(cell.address)}` : hex(cell.address));
    // A field holds its value or "null" with room beside; a cell and the
    // room after it hold its address below it and its labels above it.
    const field = Math.max(sizes.field, text_width('null') + pad, ...state.cells.map((cell) => text_width(String(cell.value)) + pad));
    const cell_width = 2 * field;
    // Under a cell, its address, and under an address where no cell is,
    // what it is; over a cell, the labels of the links that point to it.
    const below_width = Math.max(...state.cells.map((cell) => text_width(address_label(cell), true)),
        text_width('outside memory', true)) + pad;
    const above_width = Math.max(0, ...[...names_at.values()].flat().map((name) => text_width(label_of(name)))) + pad;
    const pitch = Math.max(cell_width + arrow_gap, below_width, above_width);
    const gap = pitch - cell_width;
    // Labels centred over a cell's value, addresses under its middle,
    // beyond its edges where they are wider than it.
    const over_left = Math.max(0, above_width / 2 - field / 2, below_width / 2 - field);
    const over_right = Math.max(0, above_width / 2 - 1.5 * field, below_width / 2 - field);
    // Rows from the top, each as high as what it holds: the null links,
    // the tallest stack of labels, the cells, then the lost ones.
    const stack = Math.max(1, ...[...names_at.values()].map((names) => names.length));
    const cells_top = (nulls.length > 0 ? nulls_height : 0) + first_label + (stack - 1) * label_height + label_above;

    // Where each cell stands: the reachable ones in a row, in the order the
    // links reach them, and the addresses where no cell is after them; the
    // lost ones in a row of their own below.
    const place = new Map();
    const row = [...reachable, ...strays];
    const left = margin + over_left;
    row.forEach((cell, i) => place.set(cell.address,
        { x: left + i * pitch + (cell.stray ? apart : 0), y: cells_top }));
    // A link to anything but the next box of its row is drawn under the
    // row, which then needs room of its own.
    const beside = (cell) => place.get(cell.next)?.y === cells_top && row[row.indexOf(cell) + 1]?.address === cell.next;
    const under = row.some((cell) => cell.next !== 0 && place.has(cell.next) && !beside(cell)) ? below_row : 0;
    const row_bottom = cells_top + cell_height + address_below + (strays.length > 0 ? caption_below : 0) + under;
    const lost_title_y = row_bottom + lost_title_below;
    const lost_top = lost_title_y + lost_below_title;
    lost.forEach((cell, i) => place.set(cell.address, { x: left + i * pitch, y: lost_top }));
    const null_width = (text) => text_width(text) + 3 * text_width('x');
    const nulls_width = nulls.reduce((sum, text) => sum + null_width(text), 0);
    // Never narrower than the list at its longest, so that a cell is drawn
    // the same size at every step, however the drawing is scaled to fit.
    const columns = Math.max(row.length, lost.length, longest_list);
    const width = Math.max(left + columns * cell_width + (columns - 1) * gap + over_right + margin + (strays.length > 0 ? apart : 0),
        margin + nulls_width, lost.length > 0 ? 2 * margin + text_width(lost_title, true) : 0);
    const height = (lost.length > 0 ? lost_top + cell_height + address_below : row_bottom) + 8;
    svg.setAttribute('width', width);
    svg.setAttribute('height', height);
    svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
    // The font and the light colours as attributes too, for a reader of
    // the saved file that takes no style sheet; the page's style wins
    // over them on screen.
    for (const [name, value] of Object.entries(plain_style)) {
        svg.setAttribute(name, value);
    }

    let nulls_x = margin;
    for (const text of nulls) {
        add(svg, 'text', { x: nulls_x, y: nulls_baseline, class: text.endsWith('(cut)') ? 'name cut' : 'name', 'font-weight': 'bold' },
            text);
        nulls_x += null_width(text);
    }

    for (const [address, names] of names_at) {
        const { x, y } = place.get(address);
        const centre = x + field / 2;
        names.forEach((name, i) => {
            add(svg, 'text', { x: centre, y: y - label_above - (names.length - 1 - i) * label_height, class: 'name',
                'text-anchor': 'middle', 'font-weight': 'bold' }, label_of(name));
        });
        add(svg, 'line', { x1: centre, y1: y - arrow_from, x2: centre, y2: y - 2, class: 'arrow', ...line_style,
            'marker-end': `url(#${marker_id})` });
    }

    if (lost.length > 0) {
        add(svg, 'text', { x: margin, y: lost_title_y, class: 'lost-title' }, lost_title);
    }

    // A box's two fields, its value and its link, and the link's arrow.
    const draw_fields = (group, cell, x, y) => {
        add(group, 'line', { x1: x + field, y1: y, x2: x + field, y2: y + cell_height, ...line_style });
        add(group, 'text', { x: x + field / 2, y: y + value_baseline, 'text-anchor': 'middle', class: 'value' }, cell.value);
        const link_x = x + field + field / 2;
        const link_y = y + cell_height / 2;
        const target = place.get(cell.next);
        if (cell.next === 0) {
            add(group, 'text', { x: link_x, y: y + value_baseline, 'text-anchor': 'middle', class: cell.cut ? 'null cut' : 'null' },
                'null');
        } else {
            add(group, 'circle', { cx: link_x, cy: link_y, r: 3, class: 'dot' });
        }
        if (cell.next === 0 || target === undefined) {
            // Nothing to draw an arrow to.
        } else if (cell.reachable && beside(cell)) {
            // The next box in the row: a straight arrow.
            add(group, 'line', { x1: link_x, y1: link_y, x2: target.x - 2, y2: link_y, class: 'arrow', ...line_style,
                'marker-end': `url(#${marker_id})` });
        } else {
            // Anywhere else, back along the row and to its own cell
            // included: a curve that leaves downwards and comes into the
            // target's value field from above where the target is in a
            // lower row, else from below, under the row, beside the
            // target's address.
            const lower = target.y > y;
            const into_x = target.x + (lower ? field / 2 : 7 * k);
            const into_y = lower ? target.y - 2 : target.y + cell_height + 2;
            const bend = lower ? into_y - 30 * k : y + cell_height + under + 18 * k;
            add(group, 'path', {
                d: `M${link_x},${link_y} C${link_x},${bend} ${into_x},${bend} ${into_x},${into_y}`,
                class: 'arrow', ...line_style, fill: 'none', 'marker-end': `url(#${marker_id})`,
            });
        }
    };

    for (const cell of state.cells) {
        const { x, y } = place.get(cell.address);
        const group = add(svg, 'g', { class: cell.stray ? 'cell stray' : cell.reachable ? 'cell' : 'cell lost' });
        add(group, 'rect', { x, y, width: cell_width, height: cell_height, rx: 3, ...box_style });
        // Outside memory, nothing can be read: an empty box.
        if (!cell.outside) {
            draw_fields(group, cell, x, y);
        }
        add(group, 'text', { x: x + field, y: y + cell_height + address_below, 'text-anchor': 'middle',
            class: 'address' }, address_label(cell));
        if (cell.stray) {
            add(group, 'text', { x: x + field, y: y + cell_height + address_below + caption_below,
                'text-anchor': 'middle', class: 'no-cell' }, cell.outside ? 'outside memory' : 'no cell');
        }
        if (cell.cut || cell.moved) {
            add(group, 'text', { x: x + field + field / 2, y: y - mark_above, 'text-anchor': 'middle', class: 'cut' },
                cell.cut ? 'cut' : 'moved');
        }
    }
}
