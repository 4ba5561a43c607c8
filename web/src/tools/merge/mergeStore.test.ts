import { afterEach, describe, expect, it } from 'vitest';
import { useMergeStore } from './mergeStore';

const store = () => useMergeStore.getState();
const doc = (id: string) => ({
  id,
  name: `${id}.pdf`,
  pageCount: 2,
  sizeBytes: 10,
  arrayBuffer: new ArrayBuffer(4),
  sourceType: 'pdf' as const,
});
const ids = () => store().files.map((file) => file.id);

afterEach(() => useMergeStore.setState(useMergeStore.getInitialState(), true));

describe('useMergeStore', () => {
  it('appends files in order and clears the error box', () => {
    store().setError('bad file');
    store().addFiles([doc('a'), doc('b')]);
    store().addFiles([doc('c')]);
    expect(ids()).toEqual(['a', 'b', 'c']);
    expect(store().error).toBeNull();
  });

  it.each([
    { active: 'a', over: 'c', expected: ['b', 'c', 'a', 'd'] },
    { active: 'd', over: 'b', expected: ['a', 'd', 'b', 'c'] },
    { active: 'b', over: 'b', expected: ['a', 'b', 'c', 'd'] },
    { active: 'x', over: 'a', expected: ['a', 'b', 'c', 'd'] },
    { active: 'a', over: 'x', expected: ['a', 'b', 'c', 'd'] },
  ])('moves $active to where $over stood', ({ active, over, expected }) => {
    store().addFiles(['a', 'b', 'c', 'd'].map(doc));
    store().reorderFiles(active, over);
    expect(ids()).toEqual(expected);
  });

  it('forgets a removed file’s selection and expansion but keeps the error', () => {
    store().addFiles([doc('a'), doc('b')]);
    store().setSelectedPages('a', [1]);
    store().setSelectedPages('b', []);
    store().toggleExpanded('a');
    store().toggleExpanded('b');
    store().setError('still here');
    store().removeFile('a');
    expect(ids()).toEqual(['b']);
    expect(store().selectedPages).toEqual({ b: [] });
    expect([...store().expandedFiles]).toEqual(['b']);
    expect(store().error).toBe('still here');
  });

  it('collapses all cards for a drag and restores the remembered set', () => {
    store().addFiles([doc('a'), doc('b'), doc('c')]);
    store().toggleExpanded('a');
    store().toggleExpanded('c');
    const remembered = new Set(store().expandedFiles);
    store().collapseAll();
    expect(store().expandedFiles.size).toBe(0);
    store().restoreExpanded(remembered);
    expect([...store().expandedFiles].sort()).toEqual(['a', 'c']);
    store().toggleExpanded('a');
    expect([...store().expandedFiles]).toEqual(['c']);
  });
});
