import { callCommand, replyBytes, replyCount, CommandFailure, type CommandCall } from '../../lib/commandFailure';
import {
  compressRatio,
  type CompressOutcome,
  type CompressPreset,
  type CompressProgress,
} from './compressPresets';

const COMMAND = 'compress_pdf_bytes';

/**
 * Desktop mode: the native command compresses. The bytes go over as given; the bridge writes
 * them as a number array without copying them into JS numbers. Every failure rejects with a
 * CommandFailure.
 */
export async function compressViaCommand(
  input: Uint8Array,
  preset: CompressPreset,
  onProgress: CompressProgress,
  call: CommandCall,
): Promise<CompressOutcome> {
  onProgress(0.1);
  onProgress(0.2);
  const reply = await callCommand(call, COMMAND, { data: input, preset });
  onProgress(0.9);
  if (reply === null || typeof reply !== 'object') throw new CommandFailure(COMMAND, 'reply is not a record');
  const record = reply as Record<string, unknown>;
  const pdf = replyBytes(COMMAND, record.data);
  const originalSize = replyCount(COMMAND, record.originalSize);
  const compressedSize = replyCount(COMMAND, record.compressedSize);
  const percentageSaved = typeof record.percentSaved === 'number' ? record.percentSaved : 0;
  onProgress(1);
  return {
    result: {
      pdf,
      stats: { originalSize, compressedSize, percentageSaved, ratio: compressRatio(originalSize, compressedSize) },
    },
    actualPreset: preset,
    usedFallback: false,
  };
}
