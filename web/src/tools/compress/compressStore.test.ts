import { afterEach, describe, expect, it } from 'vitest';
import { useCompressStore } from './compressStore';

const doc = { id: '1', name: 'a.pdf', pageCount: 3, sizeBytes: 100, arrayBuffer: new ArrayBuffer(100) };

describe('useCompressStore', () => {
  afterEach(() => useCompressStore.setState(useCompressStore.getInitialState()));

  it('starts empty with the balanced preset', () => {
    expect(useCompressStore.getState()).toMatchObject({ file: null, preset: 'balanced', isCompressing: false, error: null, compressStatus: { state: 'ready' } });
  });

  it.each([
    ['setFile', () => useCompressStore.getState().setFile(doc), doc],
    ['clearFile', () => useCompressStore.getState().clearFile(), null],
  ])('%s clears the error and returns the status to ready', (_name, act, file) => {
    useCompressStore.getState().setError('old');
    useCompressStore.getState().setCompressStatus({ state: 'complete', filename: 'x.pdf', filePath: '/x.pdf' });
    act();
    expect(useCompressStore.getState()).toMatchObject({ file, error: null, compressStatus: { state: 'ready' } });
  });
});
