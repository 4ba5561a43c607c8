import { afterEach, describe, expect, it } from 'vitest';
import { UNDO_LIMIT, useOrganiseStore } from './organiseStore';

const store = () => useOrganiseStore.getState();

const loadDocument = (pageCount: number) =>
  store().setFile({
    id: 'doc-1',
    name: 'report.pdf',
    pageCount,
    sizeBytes: 1234,
    arrayBuffer: new ArrayBuffer(8),
    sourceType: 'pdf',
  });

afterEach(() => useOrganiseStore.setState(useOrganiseStore.getInitialState(), true));

describe('useOrganiseStore', () => {
  it('starts a document with every page selected, in source order, nothing to undo', () => {
    store().setOrganiseStatus({ state: 'complete', filename: 'x.pdf', filePath: '/tmp/x.pdf' });
    store().setError('old');
    loadDocument(4);
    store().rotatePage(1);
    loadDocument(3);
    expect(store()).toMatchObject({ selectedPages: 'all', pageOrder: [0, 1, 2], rotations: {}, undoStack: [], error: null });
    // A new document leaves the status alone; only removing the document resets it.
    expect(store().organiseStatus.state).toBe('complete');
    store().clearFile();
    expect(store()).toMatchObject({ file: null, pageOrder: [], organiseStatus: { state: 'ready' } });
  });

  it('steps one page through four rotations and back through four undos', () => {
    loadDocument(2);
    const seen: (number | undefined)[] = [];
    for (let i = 0; i < 4; i += 1) {
      store().rotatePage(1);
      seen.push(store().rotations[1]);
    }
    expect(seen).toEqual([90, 180, 270, undefined]);
    expect(1 in store().rotations).toBe(false);
    expect(store().undoStack).toHaveLength(4);
    const undone: (number | undefined)[] = [];
    for (let i = 0; i < 4; i += 1) {
      store().undo();
      undone.push(store().rotations[1]);
    }
    expect(undone).toEqual([270, 180, 90, undefined]);
  });

  it(`keeps the last ${UNDO_LIMIT} snapshots of 51 changes; the 51st undo changes nothing`, () => {
    loadDocument(3);
    const orders: number[][] = [];
    for (let i = 0; i < 51; i += 1) {
      const order = i % 2 === 0 ? [2, 1, 0] : [1, 0, 2];
      store().setPageOrder(order);
      orders.push(order);
    }
    expect(store().undoStack).toHaveLength(50);
    for (let i = 0; i < 50; i += 1) store().undo();
    expect(store().pageOrder).toEqual(orders[0]);
    store().undo();
    expect(store().pageOrder).toEqual(orders[0]);
  });

  it('undoes order and rotation together but never the selection, and has no redo', () => {
    loadDocument(3);
    store().reverseOrder();
    store().setSelectedPages([0, 2]);
    store().rotateSelected();
    expect(store().rotations).toEqual({ 0: 90, 2: 90 });
    store().deselectAll();
    store().undo();
    expect(store()).toMatchObject({ pageOrder: [2, 1, 0], rotations: {}, selectedPages: [] });
    store().undo();
    expect(store()).toMatchObject({ pageOrder: [0, 1, 2], undoStack: [] });
    store().undo();
    expect(store().pageOrder).toEqual([0, 1, 2]);
  });

  it.each([
    { name: 'reversing one page', act: () => store().reverseOrder() },
    { name: 'resetting an untouched order', act: () => store().resetOrder() },
    { name: 'resetting no rotations', act: () => store().resetRotations() },
  ])('records a snapshot even when $name changes nothing', ({ act }) => {
    loadDocument(1);
    act();
    expect(store().undoStack).toEqual([{ pageOrder: [0], rotations: {} }]);
  });

  it('rotates every page of the order when all are selected', () => {
    loadDocument(3);
    store().rotatePage(0);
    store().rotateSelected();
    expect(store().rotations).toEqual({ 0: 180, 1: 90, 2: 90 });
    store().resetRotations();
    expect(store().rotations).toEqual({});
  });
});
